/*
 * Lists a workspace's nodes and edges as text, narrowed by type id, query and limit. run turns the
 * arguments into a SceneSelection; sceneText fetches the raw answer once and renders it by one of
 * two routes, streaming over the body or building the tree when streaming yields nothing.
 */
#include "quorvel_core/bundle_text/streamed_scene.hpp"
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"

#include <cmath>

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;

constexpr double kDefaultLimit = 200;

// Cut towards zero; kept as a double so that a huge limit cannot overflow.
double limitOf(const bj::object& arguments) {
    // A fraction is dropped, so 12.9 becomes 12; with no number to read, the default applies.
    const auto limit = args::numberValue(arguments, "limit");
    return limit ? std::trunc(*limit) : kDefaultLimit;
}

boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    bundle_text::SceneSelection selection{
        .typeId = args::text(arguments, "typeId"),
        .query = args::text(arguments, "query"),
        .limit = limitOf(arguments),
    };
    co_return co_await sceneText(context, ws, std::move(selection));
}

}  // namespace

// Read straight from the answer's text where it can be: the tree of a large
// workspace is several times its text.
boost::asio::awaitable<ToolText> sceneText(ToolContext& context, const std::string& ws,
                                           bundle_text::SceneSelection selection) {
    // Held for the whole call, because the fallback parses this same answer instead of asking the
    // server again.
    const net::HttpResponse answer = co_await context.bundles.bundleAnswer(ws);
    if (answer.status == 200) {
        // selection is not moved here: the fallback still needs it when no pieces come back.
        auto pieces = bundle_text::streamedScenePieces(answer.body, selection);
        if (pieces) co_return ToolText(std::move(*pieces));
    }
    // Any status other than 200 also lands here, so treeOf is what meets a failed answer.
    const FetchedBundle fetched = BundleAccess::treeOf(ws, answer);
    co_return ToolText(bundle_text::selectedScenePieces(fetched.tree, selection));
}

McpTool getScene() {
    using namespace schema;
    return {"get_scene",
            "Узлы и рёбра воркспейса одной строкой на узел: ключ, тип, имя, геометрия, значения (кратко). "
            "Фильтры: typeId, query (подстрока в имени/значениях), limit (по умолчанию 200).",
            object({{"ws", workspace()}, {"typeId", typed("string")}, {"query", typed("string")},
                    {"limit", typed("integer")}},
                   {"ws"}),
            &run};
}

}  // namespace quorvel::mcp::tools
