#pragma once

#include "quorvel_mcp/quorvel_api.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/object.hpp>

#include <memory>
#include <string>

namespace quorvel::mcp {

// A bundle fetched for one call, read into an arena of its own: the tree of
// a large workspace is many values, and the arena frees them all at once
// instead of one by one. A value copied out of the tree stays in the arena,
// so nothing taken from it may outlive the FetchedBundle.
struct FetchedBundle {
    // First, so that it goes last; none when the tree's storage owns its arena.
    std::unique_ptr<boost::json::monotonic_resource> arena;
    boost::json::object tree;
};

// Whole workspace bundles from and to the canvas API. A tool fetches the
// bundle once, edits it in memory and sends the change as a patch.
class BundleAccess {
public:
    explicit BundleAccess(QuorvelApi& api) : api_(api) {}

    // What of a bundle a call reads: all of it, or all but its edges (a
    // large part of a big workspace that only the scene and whole rewrites
    // need).
    enum class Parts { whole, withoutEdges };

    // The bundle without its embedded assets; McpError when it cannot be had.
    boost::asio::awaitable<FetchedBundle> bundle(const std::string& ws, Parts parts = Parts::whole);

    // The answer to the bundle's fetch exactly as it came, for a call that
    // reads what it needs straight from the text; McpError "нужен ws" for an
    // empty name. treeOf gives the tree when the text is not enough.
    boost::asio::awaitable<net::HttpResponse> bundleAnswer(const std::string& ws);
    // The bundle that `bundle` would give for that answer, or its McpError.
    static FetchedBundle treeOf(const std::string& ws, const net::HttpResponse& answer);

    // The same bundle as compact JSON text, escaped as the content of a JSON
    // string, for an answer that carries it as one. Made straight from the
    // answer's text where it can be, which saves building the tree of a large
    // workspace and writing the text a second time.
    boost::asio::awaitable<std::string> escapedBundleText(const std::string& ws);

    // Tidying that a whole-bundle write can carry but a patch cannot name.
    // A plain function: it travels through co_await calls without a temporary to destroy.
    using FullWriteStep = void (*)(boost::json::object&);

    // Sends a patch. When the server cannot take patches (404, 405, 409), the
    // workspace is fetched again and the same patch is applied to that fresh
    // bundle, followed by `alsoOnFullWrite` when given, before it is written
    // whole, so edits made by others since the first fetch survive.
    boost::asio::awaitable<void> patch(const std::string& ws, const boost::json::object& patch,
                                        FullWriteStep alsoOnFullWrite = nullptr);

    // Writes the whole bundle, without "assetsB64"; McpError when the server
    // does not store it.
    boost::asio::awaitable<void> post(const std::string& ws, boost::json::object whole);

private:
    QuorvelApi& api_;
};

// The first record in pre-order with the key; McpError "нет узла KEY" when
// the tree has none.
boost::json::object& requireNode(boost::json::object& bundle, const std::string& key);
const boost::json::object& requireNode(const boost::json::object& bundle, const std::string& key);

}  // namespace quorvel::mcp
