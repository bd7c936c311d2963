#pragma once

#include "quorvel_mcp/quorvel_api.hpp"
#include "quorvel_mcp/tools/bundle_access.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

// Writes one JSON-RPC message as one line to standard output.
using MessageWriter = std::function<void(const boost::json::object&)>;

// The MCP server: answers one JSON-RPC request at a time and holds what
// lives between requests (the subscribed resource URIs).
class McpServer {
public:
    McpServer(QuorvelApi& api, MessageWriter writeMessage);

    // The answer to one request, or none for notifications and unknown
    // methods sent without an id.
    boost::asio::awaitable<std::optional<boost::json::object>> handle(const boost::json::object& message);

    boost::asio::awaitable<std::string> callTool(std::string_view name, const boost::json::object& arguments);
    boost::asio::awaitable<boost::json::array> listResources();
    boost::asio::awaitable<boost::json::object> readResource(const std::string& uri);
    boost::asio::awaitable<boost::json::object> getPrompt(std::string_view name, const boost::json::object& arguments);

    // Stops everything that would outlive standard input.
    void dispose();

    const std::string version = "0.1.0";

private:
    boost::asio::awaitable<boost::json::object> answerToolCall(const boost::json::object& params);
    boost::asio::awaitable<boost::json::object> answerSubscription(std::string_view method,
                                                                   const boost::json::object& params);

    QuorvelApi& api_;
    BundleAccess bundles_;
    MessageWriter writeMessage_;
    std::vector<std::string> subscribed_;  // in subscription order
};

}  // namespace quorvel::mcp
