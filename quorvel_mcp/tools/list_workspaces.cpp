/*
 * Asks the canvas API for its workspaces and turns the JSON array in the answer into text, with
 * workspaceLine formatting each object.
 */
#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/join.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;

// A record with name demo, title Plan and realtime true gives "demo — Plan (realtime)".
std::string workspaceLine(const bj::object& workspace) {
    std::string line = json::textFormOf(workspace, "name");
    if (const bj::value* title = json::presentValue(workspace, "title")) line += " — " + json::textForm(*title);
    // Only a JSON true adds the mark; the string "true" or the number 1 does not pass is_bool.
    const bj::value* realtime = workspace.if_contains("realtime");
    if (realtime && realtime->is_bool() && realtime->get_bool()) line += " (realtime)";
    return line;
}

// The workspaces the canvas API lists, one per line.
boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object&) {
    const std::string path = api_paths::workspaceList();
    const ApiResponse answer = co_await context.api.call(std::string_view("GET"), path);
    // The body is dereferenced only after it is known to exist. A 200 without an array is an error
    // too, and its message then shows status 200.
    if (answer.status != 200 || !answer.body || !answer.body->is_array())
        throw McpError("сервер: " + std::to_string(answer.status) + " " + answer.bodyText());
    std::vector<std::string> lines;
    // Entries that are not objects are skipped silently.
    for (const bj::value& entry : answer.body->get_array())
        if (const bj::object* workspace = entry.if_object()) lines.push_back(workspaceLine(*workspace));
    co_return text::joined(lines, "\n");
}

}  // namespace

McpTool listWorkspaces() {
    return {"list_workspaces", "Список воркспейсов сервера.", schema::object({}, {}), &run};
}

}  // namespace quorvel::mcp::tools
