/*
 * Builds JSON-RPC 2.0 answers. Boost.JSON objects keep their insertion order, so the order of the
 * assignments is the order on the wire, and McpServer::dispatch() relies on "result" being the
 * last member.
 */
#include "quorvel_mcp/jsonrpc.hpp"

namespace quorvel::mcp::jsonrpc {

namespace bj = boost::json;

bj::object success(const bj::value& id, bj::object result) {
    bj::object answer;
    answer["jsonrpc"] = "2.0";
    answer["id"] = id;
    answer["result"] = std::move(result);
    return answer;
}

bj::object error(const bj::value& id, int code, std::string message, std::optional<bj::value> data) {
    bj::object body;
    body["code"] = code;
    body["message"] = std::move(message);
    if (data) body["data"] = std::move(*data);
    bj::object answer;
    answer["jsonrpc"] = "2.0";
    answer["id"] = id;
    answer["error"] = std::move(body);
    return answer;
}

}  // namespace quorvel::mcp::jsonrpc
