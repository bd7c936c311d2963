/*
 * Answers a scene request from a fully loaded bundle: the arguments become a SceneSelection, and
 * renderScene turns the tree and that selection into text.
 */
#include "quorvel_mcp/tools/read_tools.hpp"
#include "quorvel_mcp/tools/scene_render.hpp"
#include "quorvel_mcp/tools/tool_arguments.hpp"

#include <cmath>

namespace quorvel::mcp::read_tools {
namespace {

namespace bj = boost::json;

constexpr double kDefaultLimit = 200;

// Cut towards zero; kept as a double so that a huge limit cannot overflow.
double limitOf(const bj::object& arguments) {
    const auto limit = args::numberValue(arguments, "limit");
    return limit ? std::trunc(*limit) : kDefaultLimit;
}

}  // namespace

boost::asio::awaitable<std::string> getScene(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    const bj::object bundle = co_await context.bundles._bundle(ws);
    // renderScene applies the limit to nodes and edges separately, so 200 allows up to 200 lines
    // of each when nothing is filtered.
    const SceneSelection selection{
        .typeId = args::text(arguments, "typeId"),
        .query = args::text(arguments, "query"),
        .limit = limitOf(arguments),
    };
    co_return renderScene(bundle, selection);
}

}  // namespace quorvel::mcp::read_tools
