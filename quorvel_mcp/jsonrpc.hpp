#pragma once

#include <boost/json/object.hpp>

#include <optional>
#include <string>

namespace quorvel::mcp::jsonrpc {

// Answer envelopes, keys in the order clients expect.
boost::json::object success(const boost::json::value& id, boost::json::object result);
// "data" follows "message" only when given.
boost::json::object error(const boost::json::value& id, int code, std::string message,
                          std::optional<boost::json::value> data = std::nullopt);

// A request-level failure answered as a JSON-RPC error.
struct RpcError {
    int code;
    std::string message;
    std::optional<boost::json::value> data = std::nullopt;
};

constexpr int kServerError = -32000;
constexpr int kResourceError = -32002;
constexpr int kHeaderMismatch = -32020;
constexpr int kUnsupportedProtocolVersion = -32022;
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;

}  // namespace quorvel::mcp::jsonrpc
