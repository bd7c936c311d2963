#pragma once

#include "quorvel_mcp/quorvel_api.hpp"
#include "quorvel_mcp/reply.hpp"
#include "quorvel_mcp/room_watcher.hpp"
#include "quorvel_mcp/tool.hpp"
#include "quorvel_mcp/workspace/bundle_access.hpp"
#include "quorvel_version.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/json/object.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

// Writes one JSON-RPC message as one line to standard output.
using MessageWriter = std::function<void(const boost::json::object&)>;

// The MCP server: answers one JSON-RPC request at a time and holds what
// lives between requests: the subscribed resource URIs, and the room watch
// or the poll that turns workspace changes into notifications.
class McpServer {
public:
    McpServer(boost::asio::any_io_executor executor, QuorvelApi& api, MessageWriter writeMessage, RoomWatcher& room,
              std::chrono::steady_clock::duration pollInterval = std::chrono::seconds(5));

    // The answer to one request, or none for notifications and unknown
    // methods sent without an id.
    boost::asio::awaitable<std::optional<Reply>> handle(const boost::json::object& message);

    boost::asio::awaitable<ToolText> callTool(std::string_view name, const boost::json::object& arguments);
    boost::asio::awaitable<boost::json::array> listResources();
    // The resource's content object, its text kept apart.
    boost::asio::awaitable<Reply> readResource(const std::string& uri);
    boost::asio::awaitable<boost::json::object> getPrompt(std::string_view name, const boost::json::object& arguments);

    // One notifications/resources/updated per subscribed URI of the workspace.
    void notifyWorkspace(const std::string& ws);

    // Stops the poll and closes the room watcher; nothing is notified after it.
    void dispose();

    const std::string version{quorvel::kVersion};

    // One method of the dispatch table: takes the whole request and yields
    // the result, or throws jsonrpc::RpcError for the error answer.
    using Method = boost::asio::awaitable<Reply> (McpServer::*)(const boost::json::object& message);

private:
    boost::asio::awaitable<Reply> initialize(const boost::json::object& message);
    boost::asio::awaitable<Reply> ping(const boost::json::object& message);
    boost::asio::awaitable<Reply> listTools(const boost::json::object& message);
    boost::asio::awaitable<Reply> answerToolCall(const boost::json::object& message);
    boost::asio::awaitable<Reply> answerResourceList(const boost::json::object& message);
    boost::asio::awaitable<Reply> answerResourceRead(const boost::json::object& message);
    boost::asio::awaitable<Reply> listResourceTemplates(const boost::json::object& message);
    boost::asio::awaitable<Reply> answerSubscribe(const boost::json::object& message);
    boost::asio::awaitable<Reply> answerUnsubscribe(const boost::json::object& message);
    boost::asio::awaitable<Reply> listPrompts(const boost::json::object& message);
    boost::asio::awaitable<Reply> answerPromptGet(const boost::json::object& message);

    static const std::map<std::string, Method, std::less<>>& methodTable();
    ToolContext toolContext() { return ToolContext{api_, bundles_}; }

    boost::asio::awaitable<void> subscribe(std::string uri, std::string ws);
    void unsubscribe(const std::string& uri, const std::string& ws);
    boost::asio::awaitable<void> watch(std::string ws);
    void ensurePoll();
    boost::asio::awaitable<void> pollOnce();
    boost::asio::awaitable<void> pollTicks(std::shared_ptr<boost::asio::steady_timer> timer);
    std::vector<std::string> polledWorkspaces() const;
    void startPollPass();

    boost::asio::any_io_executor executor_;
    QuorvelApi& api_;
    BundleAccess bundles_;
    MessageWriter writeMessage_;
    RoomWatcher& room_;
    std::chrono::steady_clock::duration pollInterval_;
    std::vector<std::string> subscribed_;  // resource URIs as the host wrote them, in subscription order
    std::set<std::string> roomWorkspaces_;
    std::map<std::string, std::size_t> fingerprints_;
    std::shared_ptr<boost::asio::steady_timer> pollTimer_;
    bool disposed_ = false;
};

}  // namespace quorvel::mcp
