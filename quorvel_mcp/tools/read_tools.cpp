// The tools that only read: list_workspaces, get_scene, get_node, node_text, types.
#include "quorvel_mcp/tools/tool_registry.hpp"

namespace quorvel::mcp {

void registerReadTools(ToolTable&) {}

}  // namespace quorvel::mcp
