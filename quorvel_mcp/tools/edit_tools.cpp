// The tools that change a workspace: add_node, update_node, delete_node,
// add_edge, and run_hook, which starts a flow.
#include "quorvel_mcp/tools/tool_registry.hpp"

namespace quorvel::mcp {

void registerEditTools(ToolTable&) {}

}  // namespace quorvel::mcp
