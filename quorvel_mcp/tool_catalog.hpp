#pragma once

#include <boost/json/object.hpp>

#include <string>
#include <vector>

namespace quorvel::mcp {

struct McpTool {
    std::string name;
    std::string description;
    boost::json::object inputSchema;

    boost::json::object toJson() const;
};

// The eleven tools in the order the server offers them; built once.
const std::vector<McpTool>& mcpTools();

}  // namespace quorvel::mcp
