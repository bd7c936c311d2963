#pragma once

#include "quorvel_mcp/tool.hpp"

#include <string_view>
#include <vector>

namespace quorvel::mcp {

// The tools a session of a revision is offered, in the order tools/list
// gives them: the eleven of the catalog, then get_picture where the
// revision has it. Built once.
const std::vector<McpTool>& mcpTools(const RevisionFeatures& features);

// The tool of that name offered to the revision, or none.
const McpTool* findTool(std::string_view name, const RevisionFeatures& features);

}  // namespace quorvel::mcp
