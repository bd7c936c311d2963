/*
 * Answers with one node's record as indented JSON, secrets masked. run only reads the two
 * arguments; nodeRecordText does the fetching, lookup and masking, and other code can call it with
 * a workspace and key already in hand.
 */
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_core/bundle_text/secret_mask.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;

boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    const std::string key = args::named(arguments, "key");
    const std::string ws = args::named(arguments, "ws");
    co_return co_await nodeRecordText(context, ws, key);
}

}  // namespace

boost::asio::awaitable<std::string> nodeRecordText(ToolContext& context, const std::string& ws,
                                                   const std::string& key) {
    FetchedBundle fetched = co_await context.bundles.bundle(ws, BundleAccess::Parts::withoutEdges);
    // Not const: a const record could not give up its contents to the move below.
    bj::object& bundle = fetched.tree;
    // The bundle is this call's own, so the record is moved out, not copied.
    co_return json::toPrettyJson(bundle_text::maskSecrets(std::move(requireNode(bundle, key))));
}

McpTool getNode() {
    using namespace schema;
    // Both names are required, matching the two args::named reads in run.
    return {"get_node", "Узел целиком (JSON записи бандла: values, children).",
            object({{"ws", workspace()}, {"key", nodeKey()}}, {"ws", "key"}), &run};
}

}  // namespace quorvel::mcp::tools
