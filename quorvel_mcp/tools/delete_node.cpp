#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tools/dangling_edges.hpp"
#include "quorvel_mcp/tools/edit_tools.hpp"
#include "quorvel_mcp/tools/patch_objects.hpp"
#include "quorvel_mcp/tools/tool_arguments.hpp"
#include "quorvel_core/io/bundle_tree.hpp"

namespace quorvel::mcp::edit_tools {

namespace bj = boost::json;

boost::asio::awaitable<std::string> deleteNode(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    const std::string key = args::named(arguments, "key");
    const bj::object bundle = co_await context.bundles._bundle(ws);
    if (!io::findNode(bundle, key)) throw McpError("нет узла " + key);
    // The patch drops the subtree and the edges that touch it. A whole write
    // also drops edges that pointed at missing nodes before; they would only
    // show up as edges to nowhere in the scene text.
    const bj::object patch = deletePatch(key);
    co_await context.bundles._patch(ws, patch, dropDanglingEdges);
    co_return "удалён " + key;
}

}  // namespace quorvel::mcp::edit_tools
