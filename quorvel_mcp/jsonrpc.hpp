#pragma once

#include <boost/json/object.hpp>

#include <string>

namespace quorvel::mcp::jsonrpc {

// Answer envelopes, keys in the order clients expect.
boost::json::object success(const boost::json::value& id, boost::json::object result);
boost::json::object error(const boost::json::value& id, int code, std::string message);

// A request-level failure answered as a JSON-RPC error.
struct RpcError {
    int code;
    std::string message;
};

constexpr int kServerError = -32000;
constexpr int kResourceError = -32002;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;

}  // namespace quorvel::mcp::jsonrpc
