/*
 * Reads workspace bundles from the API and writes changes back, as a patch where the server takes
 * one and as a whole bundle otherwise. Answers that become a tree pass through bundleOf, which
 * turns a failed answer into an McpError and removes the assets. escapedBundleText first tries to
 * rewrite the text as it streams in and builds a tree only when that fails. The patch fallback
 * reuses bundle and post, so their checks apply there too.
 */
#include "quorvel_mcp/workspace/bundle_access.hpp"

#include "quorvel_core/bundle/bundle_patch.hpp"
#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/compact_rewrite.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/api_body.hpp"
#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_mcp/mcp_error.hpp"

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

std::string describeAnswer(const ApiResponse& answer) { return std::to_string(answer.status) + " " + answer.bodyText(); }

// These statuses lead to a whole-bundle write; any other failure, such as 500, is reported at
// once.
bool patchRefused(int status) { return status == 404 || status == 405 || status == 409; }

// Embedded assets are large and no tool reads them.
constexpr std::string_view kAssets = "assetsB64";
constexpr std::string_view kEdges = "edges";

// Rewrites the bundle's text as it arrives, so that the rewrite is mostly
// done when the last piece comes; keeps the text for the tree when the
// rewrite cannot serve. Starts over when a request is repeated.
class BundleRewrite : public net::BodySink {
public:
    void begin(int, std::string_view, std::optional<std::uint64_t> contentLength) override {
        // Replaces the rewriter, so pieces of an earlier attempt cannot mix with the repeated
        // answer. An unknown length is passed as 0.
        rewriter.emplace(kAssets, json::CompactForm::escaped, contentLength ? static_cast<std::size_t>(*contentLength) : 0);
    }
    void append(std::string_view piece) override { rewriter->append(piece); }

    // Constructed from the start, so append, finish and text have an object to work on even before
    // begin is called.
    std::optional<json::CompactRewriter> rewriter{std::in_place, kAssets, json::CompactForm::escaped};
};

// Moves the object out of the answer, which must not be read for its body afterwards. A 200
// without a JSON object fails as well.
bj::object bundleOf(const std::string& ws, ApiResponse& answer) {
    if (answer.status != 200 || !answer.body || !answer.body->is_object())
        throw McpError("воркспейс " + ws + ": " + describeAnswer(answer));
    bj::object bundle = std::move(answer.body->get_object());
    // Needed for answers decoded without TreeOptions, as in treeOf. stable_erase keeps the order
    // of the remaining keys.
    bundle.stable_erase(kAssets);
    return bundle;
}

}  // namespace

boost::asio::awaitable<FetchedBundle> BundleAccess::bundle(const std::string& ws, Parts parts) {
    if (ws.empty()) throw McpError("нужен ws");
    const std::string path = api_paths::workspace(ws);
    // On the heap, so its address holds when the pointer moves into the FetchedBundle; the tree
    // keeps referring to it. Declared before the answer, so it is destroyed after it.
    auto arena = std::make_unique<bj::monotonic_resource>();
    TreeOptions options{arena.get(), {std::string(kAssets)}};
    if (parts == Parts::withoutEdges) options.droppedKeys.emplace_back(kEdges);
    ApiResponse answer = co_await api_.call(std::string_view("GET"), path, nullptr, &options);
    // Constructed, not assigned: assigning would copy the tree out of its arena.
    bj::object tree = bundleOf(ws, answer);
    co_return FetchedBundle{std::move(arena), std::move(tree)};
}

boost::asio::awaitable<net::HttpResponse> BundleAccess::bundleAnswer(const std::string& ws) {
    if (ws.empty()) throw McpError("нужен ws");
    // The status is not checked here; treeOf does that when it reads the answer.
    co_return co_await api_.getRaw(api_paths::workspace(ws));
}

// Refusals included, the answer reads as `bundle` reads it. The decoded
// tree shares an arena of its own, so it needs none here.
FetchedBundle BundleAccess::treeOf(const std::string& ws, const net::HttpResponse& raw) {
    ApiResponse answer{raw.status, decodeBody(raw.status, raw.contentType, raw.body)};
    return FetchedBundle{nullptr, bundleOf(ws, answer)};
}

boost::asio::awaitable<std::string> BundleAccess::escapedBundleText(const std::string& ws) {
    if (ws.empty()) throw McpError("нужен ws");
    BundleRewrite sink;
    net::HttpResponse raw = co_await api_.getInto(api_paths::workspace(ws), sink);
    // A failed status or a rewrite without a result goes on to the tree path below, where bundleOf
    // throws for the failed status.
    if (raw.status == 200) {
        std::optional<std::string> compact = sink.rewriter->finish();
        if (compact) co_return std::move(*compact);
    }
    // The body went to the sink, so the text it kept is put back for treeOf to decode.
    raw.body = sink.rewriter->text();
    std::string escaped;
    json::appendEscaped(escaped, json::toJson(treeOf(ws, raw).tree));
    co_return escaped;
}

boost::asio::awaitable<void> BundleAccess::patch(const std::string& ws, const bj::object& patch,
                                                  FullWriteStep alsoOnFullWrite) {
    const bj::value body(patch);
    const std::string path = api_paths::patch(ws);
    const ApiResponse answer = co_await api_.call(std::string_view("POST"), path, &body);
    if (answer.status == 200) co_return;
    if (!patchRefused(answer.status)) throw McpError("запись " + ws + ": " + describeAnswer(answer));

    // Asks for the whole bundle: it is written back in full, so leaving out the edges here would
    // delete them from the workspace.
    FetchedBundle fetched = co_await bundle(ws);
    // The move keeps the tree in its arena, so `fetched` has to live until the post below has
    // finished.
    bj::value fresh(std::move(fetched.tree));
    try {
        bundle::applyPatch(fresh, body);
    } catch (const bundle::PatchRejected& rejected) {
        throw McpError("запись " + ws + ": " + rejected.what());
    }
    if (alsoOnFullWrite) alsoOnFullWrite(fresh.get_object());
    co_await post(ws, std::move(fresh.get_object()));
}

boost::asio::awaitable<void> BundleAccess::post(const std::string& ws, bj::object whole) {
    // Repeated for bundles that did not come through `bundle`.
    whole.stable_erase(kAssets);
    const bj::value body(std::move(whole));
    const std::string path = api_paths::workspace(ws);
    const ApiResponse answer = co_await api_.call(std::string_view("POST"), path, &body);
    if (answer.status != 200) throw McpError("запись " + ws + ": " + describeAnswer(answer));
}

// The reference points into the bundle and is good only while that part of the tree stays in
// place.
bj::object& requireNode(bj::object& bundle, const std::string& key) {
    bj::object* node = bundle::findNode(bundle, key);
    if (!node) throw McpError("нет узла " + key);
    return *node;
}

const bj::object& requireNode(const bj::object& bundle, const std::string& key) {
    const bj::object* node = bundle::findNode(bundle, key);
    if (!node) throw McpError("нет узла " + key);
    return *node;
}

}  // namespace quorvel::mcp
