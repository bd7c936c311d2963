// The tools that only read: list_workspaces, get_scene, get_node, node_text, types.
#include "quorvel_mcp/tools/read_tools.hpp"

namespace quorvel::mcp {

void registerReadTools(ToolTable& table) {
    table.emplace("list_workspaces", &read_tools::listWorkspaces);
    table.emplace("get_scene", &read_tools::getScene);
    table.emplace("get_node", &read_tools::getNode);
    table.emplace("node_text", &read_tools::nodeText);
    table.emplace("types", &read_tools::nodeTypes);
}

}  // namespace quorvel::mcp
