// view_scene: what the canvas view draws, for that view alone; the model
// reads workspaces through the other tools.
#include "quorvel_mcp/app_view/scene_view.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"
#include "quorvel_mcp/workspace/bundle_fingerprint.hpp"

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;

// The caller sends back the fingerprint it last received as "known"; when the bundle still gives
// that number, the drawing is skipped.
boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    const std::string known = args::text(arguments, "known");
    // Fetched whole, edges included, because the fingerprint covers them.
    FetchedBundle fetched = co_await context.bundles.bundle(ws);
    // Must be computed before sceneViewJson, which receives the tree by move.
    const std::string fingerprint = std::to_string(bundleFingerprint(fetched.tree));
    if (fingerprint == known) co_return app_view::unchangedViewJson(fingerprint);
    try {
        co_return app_view::sceneViewJson(std::move(fetched.tree), fingerprint);
    } catch (const std::exception& error) {
        // Any standard exception from building the view becomes an McpError, the expected kind of
        // failure, naming the workspace.
        throw McpError("сцена " + ws + " не загружается: " + error.what());
    }
}

}  // namespace

McpTool viewScene() {
    using namespace schema;
    return {"view_scene",
            "Для окна холста: воркспейс картинкой SVG и прямоугольники узлов (JSON). known — отпечаток уже "
            "показанной сцены: если не изменилась, ответ короткий.",
            object({{"ws", workspace()}, {"known", typed("string")}}, {"ws"}),
            &run};
}

}  // namespace quorvel::mcp::tools
