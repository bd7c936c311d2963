#pragma once

#include "quorvel_mcp/tool.hpp"

#include <string_view>
#include <vector>

namespace quorvel::mcp {

// The eleven tools in the order tools/list offers them; built once.
const std::vector<McpTool>& mcpTools();

// The tool of that name, or none.
const McpTool* findTool(std::string_view name);

}  // namespace quorvel::mcp
