/*
 * Answers canvas requests from a map of bundles held in memory. Both coroutine entry points, call
 * and getInto, go through answer, which matches the path against each stored workspace and reads,
 * replaces or patches its bundle in place, so a later request sees what an earlier one wrote.
 * Neither coroutine suspends on the way. They differ in the result: call hands back a JSON value,
 * rebuilt when tree options are given, while getInto writes the text into a sink.
 */
#include "fake_canvas.hpp"

#include "canvas_dev/patch_status.hpp"
#include "canvas_dev/sample_workspace.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/api_paths.hpp"

namespace quorvel::fuzz {
namespace {

namespace bj = boost::json;

mcp::ApiResponse refusal(int status, std::string_view message) {
    return {status, bj::value(bj::object{{"error", message}})};
}

const mcp::ApiResponse kDone{200, bj::value(bj::object{{"ok", true}})};

}  // namespace

FakeCanvasApi::FakeCanvasApi(mcp::TokenSource& tokens, std::map<std::string, bj::value> workspaces)
    : QuorvelApi(net::Origin{false, "127.0.0.1", "0"}, tokens), workspaces_(std::move(workspaces)) {}

boost::asio::awaitable<mcp::ApiResponse> FakeCanvasApi::call(std::string_view method, std::string path,
                                                           const bj::value* body, const mcp::TreeOptions* tree) {
    mcp::ApiResponse result = answer(method, path, body);
    if (!tree || !result.body) co_return result;
    // Copies the bundle into the caller's arena when there is one, so the arena must outlive the
    // returned body.
    bj::value built(*result.body, tree->arena ? bj::storage_ptr(tree->arena) : bj::storage_ptr());
    // Only top-level keys are dropped, and stable_erase keeps the order of the rest.
    if (built.is_object())
        for (const std::string& key : tree->droppedKeys) built.get_object().stable_erase(key);
    // Assigning to an existing value would keep its old storage and copy into it; emptying the
    // optional first lets the new body keep the arena.
    result.body.reset();
    result.body.emplace(std::move(built));
    co_return result;
}

// The same answer as text, the way it would come over the wire.
boost::asio::awaitable<net::HttpResponse> FakeCanvasApi::getInto(std::string path, net::BodySink& sink) {
    const mcp::ApiResponse result = answer("GET", path, nullptr);
    const std::string text = result.body ? json::toJson(*result.body) : "";
    net::HttpResponse head{result.status, "application/json", ""};
    sink.begin(head.status, head.contentType, text.size());
    sink.append(text);
    co_return head;
}

mcp::ApiResponse FakeCanvasApi::answer(std::string_view method, const std::string& path, const bj::value* body) {
    if (method != "GET") ++writeRequests_;
    if (method == "GET" && path == mcp::api_paths::workspaceList()) return workspaceList();
    for (auto& [name, bundle] : workspaces_) {
        const std::string home = mcp::api_paths::workspace(name);
        // The slash keeps a name from matching a longer one: with a home ending in "demo", "demo2"
        // is passed over but "demo/hook/x" is taken.
        if (path != home && !path.starts_with(home + "/")) continue;
        if (method == "GET" && path == home) return {200, bundle};
        if (method != "POST") return refusal(405, "method not allowed");
        if (path == home) {
            if (!body || !body->is_object()) return refusal(400, "bundle must be an object");
            bundle = *body;
            return kDone;
        }
        if (path == mcp::api_paths::patch(name)) return patch(bundle, body);
        if (path.starts_with(home + "/hook/")) return kDone;
    }
    // Also reached by a POST below a known workspace that is neither its patch path nor a hook.
    return refusal(404, "not found");
}

mcp::ApiResponse FakeCanvasApi::workspaceList() const {
    bj::array list;
    for (const auto& [name, bundle] : workspaces_) {
        bj::object entry{{"name", name}};
        // The title is copied whatever its type. as_object throws for a bundle that is not an
        // object, so the constructor must be given objects.
        if (const bj::value* title = bundle.as_object().if_contains("title")) entry["title"] = *title;
        list.push_back(std::move(entry));
    }
    return {200, bj::value(std::move(list))};
}

// Applied to a copy, so a rejected patch leaves the workspace as it was.
mcp::ApiResponse FakeCanvasApi::patch(bj::value& bundle, const bj::value* body) {
    if (!body) return refusal(400, "patch body missing");
    bj::value patched = bundle;
    try {
        bundle::applyPatch(patched, *body);
    } catch (const bundle::PatchRejected& rejected) {
        return refusal(canvas_dev::patchStatus(rejected.reason()), rejected.what());
    }
    bundle = std::move(patched);
    return kDone;
}

std::map<std::string, boost::json::value> startingWorkspaces() {
    // Parsed once per process; each call returns copies.
    static const bj::value sample = json::parseJson(canvas_dev::sampleWorkspaceJson());
    return {
        {std::string(canvas_dev::kSampleWorkspaceName), sample},
        {"empty", bj::object()},
        {"a/b ц", bj::object{{"tree", bj::array{bj::object{{"id", "n"}, {"type", "rect"}}}}}},
    };
}

}  // namespace quorvel::fuzz
