/*
 * Holds the tool tables and answers what a client may see of them. The revision's features choose
 * the shorter or the extended table, findTool() searches the chosen one, and toJson() shapes an
 * entry to what the revision and client understand.
 */
#include "quorvel_mcp/tool_table.hpp"

#include "quorvel_mcp/app_view/tool_links.hpp"
#include "quorvel_mcp/tool_hints.hpp"
#include "quorvel_mcp/tools/tools.hpp"

#include <algorithm>

namespace quorvel::mcp {

boost::json::object McpTool::toJson(const RevisionFeatures& features, bool appView) const {
    // Looked up even when neither titles nor annotations are sent, so a tool without a row in the
    // hints table throws std::out_of_range here.
    const ToolHints& hints = toolHints(name);
    boost::json::object out;
    out["name"] = name;
    if (features.titles) out["title"] = hints.title;
    out["description"] = description;
    out["inputSchema"] = inputSchema;
    if (features.toolAnnotations) out["annotations"] = toolAnnotations(hints);
    if (appView) app_view::addAppMeta(out, app_view::appLinkOf(name));
    return out;
}

// A client with views is offered every tool; another one loses those marked appOnly.
bool McpTool::offeredTo(bool appView) const { return appView || !app_view::appLinkOf(name).appOnly; }

const std::vector<McpTool>& mcpTools(const RevisionFeatures& features) {
    static const std::vector<McpTool> catalog{
        tools::listWorkspaces(), tools::getScene(),   tools::getNode(),    tools::nodeText(),
        tools::types(),          tools::addNode(),    tools::updateNode(), tools::deleteNode(),
        tools::addEdge(),        tools::runHook(),    tools::codeSchema(),
    };
    // view_scene is listed only to clients that show views (offeredTo), and
    // those never speak a revision without get_picture.
    static const std::vector<McpTool> extended = [] {
        // Copied from the catalog, so both tables begin with the same tools in the same order.
        std::vector<McpTool> all = catalog;
        all.push_back(tools::getPicture());
        all.push_back(tools::viewScene());
        return all;
    }();
    return features.pictureTool ? extended : catalog;
}

const McpTool* findTool(std::string_view name, const RevisionFeatures& features) {
    const auto& tools = mcpTools(features);
    const auto found = std::find_if(tools.begin(), tools.end(), [&](const McpTool& tool) { return tool.name == name; });
    // Points into a static table, so it outlives the call and must not be freed.
    return found == tools.end() ? nullptr : &*found;
}

}  // namespace quorvel::mcp
