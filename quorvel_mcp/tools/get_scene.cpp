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

boost::asio::awaitable<ToolText> sceneText(ToolContext& context, const std::string& ws,
                                           bundle_text::SceneSelection selection) {
    const FetchedBundle fetched = co_await context.bundles.bundle(ws);
    const bj::object& bundle = fetched.tree;
    co_return ToolText(bundle_text::selectedScenePieces(bundle, selection));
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
