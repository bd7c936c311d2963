// The tools that change a workspace: add_node, update_node, delete_node,
// add_edge, and run_hook, which starts a flow.
#include "quorvel_mcp/tools/edit_tools.hpp"

namespace quorvel::mcp {

void registerEditTools(ToolTable& table) {
    table.emplace("add_node", &edit_tools::addNode);
    table.emplace("update_node", &edit_tools::updateNode);
    table.emplace("delete_node", &edit_tools::deleteNode);
    table.emplace("add_edge", &edit_tools::addEdge);
    table.emplace("run_hook", &edit_tools::runHook);
}

}  // namespace quorvel::mcp
