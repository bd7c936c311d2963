#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_core/bundle/dangling_edges.hpp"
#include "quorvel_core/bundle/patch_objects.hpp"
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_mcp/tools/tools.hpp"

namespace quorvel::mcp::tools {

namespace {

namespace bj = boost::json;

// A node with everything below it and its edges; yields "удалён " + key.
boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    const std::string key = args::named(arguments, "key");
    const FetchedBundle fetched = co_await context.bundles.bundle(ws, BundleAccess::Parts::withoutEdges);
    const bj::object& bundle = fetched.tree;
    requireNode(bundle, key);
    // The patch drops the subtree and the edges that touch it. A whole write
    // also drops edges that pointed at missing nodes before; they would only
    // show up as edges to nowhere in the scene text.
    const bj::object patch = bundle::deletePatch(key);
    co_await context.bundles.patch(ws, patch, bundle::dropDanglingEdges);
    co_return "удалён " + key;
}

}  // namespace

McpTool deleteNode() {
    using namespace schema;
    return {"delete_node", "Удалить узел (с потомками) и его рёбра.",
            object({{"ws", workspace()}, {"key", nodeKey()}}, {"ws", "key"}), &run};
}

}  // namespace quorvel::mcp::tools
