#include "quorvel_mcp/tool_table.hpp"

#include "quorvel_mcp/tool_hints.hpp"
#include "quorvel_mcp/tools/tools.hpp"

#include <algorithm>

namespace quorvel::mcp {

boost::json::object McpTool::toJson(const RevisionFeatures& features) const {
    const ToolHints& hints = toolHints(name);
    boost::json::object out;
    out["name"] = name;
    if (features.titles) out["title"] = hints.title;
    out["description"] = description;
    out["inputSchema"] = inputSchema;
    if (features.toolAnnotations) out["annotations"] = toolAnnotations(hints);
    return out;
}

const std::vector<McpTool>& mcpTools(const RevisionFeatures& features) {
    static const std::vector<McpTool> catalog{
        tools::listWorkspaces(), tools::getScene(),   tools::getNode(),    tools::nodeText(),
        tools::types(),          tools::addNode(),    tools::updateNode(), tools::deleteNode(),
        tools::addEdge(),        tools::runHook(),    tools::codeSchema(),
    };
    static const std::vector<McpTool> withPicture = [] {
        std::vector<McpTool> all = catalog;
        all.push_back(tools::getPicture());
        return all;
    }();
    return features.pictureTool ? withPicture : catalog;
}

const McpTool* findTool(std::string_view name, const RevisionFeatures& features) {
    const auto& tools = mcpTools(features);
    const auto found = std::find_if(tools.begin(), tools.end(), [&](const McpTool& tool) { return tool.name == name; });
    return found == tools.end() ? nullptr : &*found;
}

}  // namespace quorvel::mcp
