/*
 * Starts a flow by posting to its webhook. The path is built from the workspace, the id part of
 * the node key and the token; no bundle is fetched, so a key that names no node is left for the
 * server to answer.
 */
#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"

namespace quorvel::mcp::tools {
namespace {

// Hooks are addressed by the node id alone.
std::string idOf(const std::string& key) {
    // The last separator counts: "a::b::c" gives "c", and a key without one is used whole. The 2
    // skips the separator itself.
    const auto cut = key.rfind("::");
    return cut == std::string::npos ? key : key.substr(cut + 2);
}

// Starts a flow through its webhook; yields the hook's answer as compact JSON.
boost::asio::awaitable<ToolText> run(ToolContext& context, const boost::json::object& arguments) {
    const std::string path = api_paths::hook(args::named(arguments, "ws"), idOf(args::named(arguments, "key")),
                                             args::named(arguments, "token"));
    const ApiResponse answer = co_await context.api.call(std::string_view("POST"), path);
    if (answer.status != 200) throw McpError("hook: " + std::to_string(answer.status) + " " + answer.bodyText());
    // The result has to be JSON even when a 200 brings no parsed body, hence the literal null.
    co_return answer.body ? json::toJson(*answer.body) : "null";
}

}  // namespace

McpTool runHook() {
    using namespace schema;
    return {"run_hook", "Запустить поток от узла Start с триггером webhook: key — ключ Start, token — его поле hook.",
            object({{"ws", workspace()}, {"key", nodeKey()}, {"token", typed("string")}}, {"ws", "key", "token"}),
            &run};
}

}  // namespace quorvel::mcp::tools
