// Resources: each workspace offered as its scene text and its bundle, and
// single nodes addressed through the URI templates.
#include "quorvel_mcp/mcp_server.hpp"

#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_mcp/app_view/app_extension.hpp"
#include "quorvel_mcp/app_view/view_resource.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/resource_uri.hpp"
#include "quorvel_mcp/tools/tools.hpp"

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// The content object with its text kept apart; "text" is its last member.
bj::object contentObject(const std::string& uri, const char* mimeType) {
    bj::object content;
    content["uri"] = uri;
    content["mimeType"] = mimeType;
    // Boost.JSON objects keep insertion order, so a key added after this one would take the last
    // place, where the escaped text has to be put back.
    content["text"] = "";
    return content;
}

Reply content(const std::string& uri, const char* mimeType, std::string_view text) {
    return Reply::withText(contentObject(uri, mimeType), text);
}

// As many scene lines as the scene resource shows.
constexpr double kSceneLines = 1000;

}  // namespace

// Each object in the API's list gives two resources, the scene and then the bundle; entries of any
// other kind are skipped.
boost::asio::awaitable<bj::array> McpServer::listResources(RevisionFeatures features) {
    std::string path = api_paths::workspaceList();
    const ApiResponse answer = co_await api_.call(std::string_view("GET"), std::move(path));
    // A 200 answer with no body or a body that is not an array fails here too, which is what lets
    // the loop below call get_array without a check.
    if (answer.status != 200 || !answer.body || !answer.body->is_array())
        throw McpError("сервер: " + std::to_string(answer.status) + " " + answer.bodyText());
    bj::array resources;
    for (const auto& entry : answer.body->get_array()) {
        const bj::object* workspace = entry.if_object();
        if (!workspace) continue;
        const std::string name = json::textFormOf(*workspace, "name");
        const std::string shown = json::textFormOr(*workspace, "title", name);
        const std::string uri = workspaceUri(name);

        bj::object scene;
        scene["uri"] = uri;
        scene["name"] = shown;
        if (features.titles) scene["title"] = shown;
        scene["description"] = "сцена воркспейса " + name + " строками";
        scene["mimeType"] = "text/plain";
        resources.push_back(std::move(scene));

        bj::object bundle;
        bundle["uri"] = uri + "/bundle";
        bundle["name"] = shown + " (бандл)";
        if (features.titles) bundle["title"] = bundle["name"];
        bundle["mimeType"] = "application/json";
        resources.push_back(std::move(bundle));
    }
    co_return resources;
}

boost::asio::awaitable<Reply> McpServer::readResource(const std::string& uri, bool appView) {
    // The view is matched by its exact URI before any workspace parsing, and only when appView is
    // set; otherwise the same URI is treated like the rest.
    if (appView && uri == app_view::kCanvasViewUri) co_return app_view::viewResourceContent(uri);
    const auto parsed = parseResourceUri(uri);
    if (!parsed) throw McpError("не наш ресурс: " + uri);
    const auto& segments = parsed->segments;
    const std::string& ws = parsed->ws;
    ToolContext context = toolContext();

    if (segments.empty()) {
        // A named selection: g++ 12 destroys a braced temporary handed to a
        // coroutine twice.
        bundle_text::SceneSelection selection{.limit = kSceneLines};
        const ToolText text = co_await tools::sceneText(context, ws, std::move(selection));
        co_return Reply::withText(contentObject(uri, "text/plain"), text.pieces());
    }
    if (segments.size() == 1 && segments[0] == "bundle") {
        std::string escaped = co_await bundles_.escapedBundleText(ws);
        // The bundle text is already escaped for a JSON string; withText would escape it a second
        // time.
        co_return Reply::withEscapedText(contentObject(uri, "application/json"), std::move(escaped));
    }
    if (segments.size() >= 2 && segments[0] == "node") {
        const std::string& key = segments[1];
        // The node's own text needs exactly three segments, as in node/k/text; the other paths
        // that start with "node" and a key fall through to the whole record below.
        if (segments.size() == 3 && segments[2] == "text") {
            const std::string wholeNode;
            std::string text = co_await tools::nodeOwnText(context, ws, key, wholeNode);
            co_return content(uri, "text/plain", text);
        }
        std::string text = co_await tools::nodeRecordText(context, ws, key);
        co_return content(uri, "application/json", text);
    }
    throw McpError("не наш ресурс: " + uri);
}

}  // namespace quorvel::mcp
