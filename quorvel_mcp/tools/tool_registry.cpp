/*
 * Builds the tool table on the first call and hands every caller that same table.
 */
#include "quorvel_mcp/tools/tool_registry.hpp"

namespace quorvel::mcp {

const ToolTable& toolTable() {
    static const ToolTable table = [] {
        ToolTable tools;
        registerReadTools(tools);
        registerEditTools(tools);
        return tools;
    }();
    return table;
}

}  // namespace quorvel::mcp
