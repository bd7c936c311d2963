/*
 * Turns the source named by the options into one JSON object. A file or standard input is read
 * whole, parsed and checked; a workspace is fetched by running the asynchronous API client to its
 * end on a private event loop, so the caller sees a plain blocking call. Read, parse and fetch
 * failures become InputError with the source named in front.
 */
#include "quorvel_mcp/render/bundle_input.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_mcp/canvas_access.hpp"
#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/quorvel_api.hpp"
#include "quorvel_mcp/workspace/bundle_access.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

namespace quorvel::mcp::render {
namespace {

namespace asio = boost::asio;
namespace bj = boost::json;

std::string readAll(std::istream& in) {
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

std::string bundleText(const std::string& path) {
    if (path == "-") {
        std::string text = readAll(std::cin);
        // Only a read error counts here; empty input goes on to the parser as empty text.
        if (std::cin.bad()) throw InputError("standard input could not be read");
        return text;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) throw InputError(path + ": " + std::strerror(errno));
    std::string text = readAll(file);
    if (file.bad()) throw InputError(path + ": " + std::strerror(errno));
    return text;
}

// The bundle is only loaded and drawn, never edited: it goes into an arena,
// which the objects the cards take from it keep alive.
bj::value parsedText(const std::string& text, const std::string& source) {
    try {
        return json::parseJson(text, json::arenaStorage());
    } catch (const json::JsonParseError& error) {
        throw InputError(source + " is not JSON: " + error.what());
    }
}

bj::object parsedBundle(const std::string& text, const std::string& source) {
    bj::value parsed = parsedText(text, source);
    if (!parsed.is_object()) throw InputError(source + " is not a bundle: not a JSON object");
    // The moved object keeps a share in the arena's storage, so it stays valid after parsed is
    // gone.
    return std::move(parsed.get_object());
}

bj::object fetchedBundle(const Settings& settings, const std::string& ws) {
    std::optional<bj::object> bundle;
    std::exception_ptr failure;
    try {
        const CanvasAddress address = canvasAddress(settings);
        asio::io_context io;
        // The client keeps a reference to the token source and the fetch captures its locals by
        // reference, so all of them must outlive the run of the loop below.
        TokenSource tokens = tokenSourceFor(address.origin, settings);
        QuorvelApi api(address.origin, tokens);
        BundleAccess access(api);
        auto fetch = [&]() -> asio::awaitable<void> {
            const FetchedBundle fetched = co_await access.bundle(ws);
            // Copied out of its arena, which goes with `fetched`.
            bundle.emplace(fetched.tree, boost::json::storage_ptr());
        };
        // An exception inside the coroutine arrives at this handler, not at the caller of run; it
        // is kept and reported after the loop.
        asio::co_spawn(io, fetch(), [&](std::exception_ptr error) { failure = error; });
        // Returns when no work is left, so by then the fetch has either filled bundle or set
        // failure.
        io.run();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure || !bundle) throw InputError("workspace " + ws + ": " + failureText(failure));
    return std::move(*bundle);
}

}  // namespace

bj::object readBundle(const RenderOptions& options) {
    if (options.workspace) return fetchedBundle(options.settings, *options.workspace);
    // Used only in messages; the path itself decides what is read.
    const std::string source = options.bundlePath == "-" ? "standard input" : options.bundlePath;
    return parsedBundle(bundleText(options.bundlePath), source);
}

}  // namespace quorvel::mcp::render
