/*
 * Adds an edge in one pass: fetch the workspace's tree, check both ends against it, build the
 * record, then send a patch holding just that record instead of the whole bundle. The tool's entry
 * pairs this routine with its schema.
 */
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/bundle/patch_objects.hpp"
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_mcp/tools/tools.hpp"
#include "quorvel_mcp/workspace/edge_record.hpp"

namespace quorvel::mcp::tools {

namespace {

namespace bj = boost::json;

// An edge between two nodes of the tree; yields its key.
boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    // Edges are left out of the fetch, since only nodes are looked up.
    const FetchedBundle fetched = co_await context.bundles.bundle(ws, BundleAccess::Parts::withoutEdges);
    const bj::object& bundle = fetched.tree;
    // Only nodes of the tree can be ends; an edge never ends at an edge.
    for (const std::string_view end : {"start", "end"}) {
        // An absent end reads as the text "null" and is looked up under that key.
        requireNode(bundle, args::named(arguments, end));
    }
    bj::object record = newEdgeRecord(arguments);
    // Taken before the record is moved into the patch.
    const std::string key = bundle::nodeKey(record);
    const bj::object patch = bundle::edgesPatch(std::move(record));
    // The key is returned only after this write completes without throwing.
    co_await context.bundles.patch(ws, patch);
    co_return key;
}

}  // namespace

McpTool addEdge() {
    using namespace schema;
    return {"add_edge",
            "Ребро start → end: role data|exec|reference|transition, endField — поле-приёмник (или "
            "style:fill), startField — поле источника, label.",
            object({{"ws", workspace()}, {"start", nodeKey()}, {"end", nodeKey()}, {"role", typed("string")},
                    {"endField", typed("string")}, {"startField", typed("string")}, {"label", typed("string")}},
                   {"ws", "start", "end"}),
            &run};
}

}  // namespace quorvel::mcp::tools
