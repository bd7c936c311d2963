// Fetching and writing whole workspace bundles.
#include "quorvel_mcp/mcp_server.hpp"

#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_mcp/mcp_error.hpp"

namespace quorvel::mcp {

namespace bj = boost::json;

boost::asio::awaitable<bj::object> McpServer::_bundle(const std::string& ws) {
    if (ws.empty()) throw McpError("нужен ws");
    ApiResult answer = co_await api_.call(std::string_view("GET"), api_paths::workspace(ws));
    if (answer.status != 200 || !answer.body || !answer.body->is_object())
        throw McpError("воркспейс " + ws + ": " + std::to_string(answer.status) + " " + answer.bodyText());
    bj::object bundle = std::move(answer.body->get_object());
    // Embedded assets are large and no tool reads them.
    bundle.stable_erase("assetsB64");
    co_return bundle;
}

}  // namespace quorvel::mcp
