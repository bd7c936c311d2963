#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tools/edge_record.hpp"
#include "quorvel_mcp/tools/edit_tools.hpp"
#include "quorvel_mcp/tools/patch_objects.hpp"
#include "quorvel_mcp/tools/tool_arguments.hpp"
#include "quorvel_core/io/bundle_tree.hpp"

namespace quorvel::mcp::edit_tools {

namespace bj = boost::json;

boost::asio::awaitable<std::string> addEdge(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    const bj::object bundle = co_await context.bundles._bundle(ws);
    // Only nodes of the tree can be ends; an edge never ends at an edge.
    for (const std::string_view end : {"start", "end"}) {
        const std::string key = args::named(arguments, end);
        if (!io::findNode(bundle, key)) throw McpError("нет узла " + key);
    }
    bj::object record = newEdgeRecord(arguments);
    const std::string key = io::nodeKey(record);
    const bj::object patch = edgesPatch(std::move(record));
    co_await context.bundles._patch(ws, patch);
    co_return key;
}

}  // namespace quorvel::mcp::edit_tools
