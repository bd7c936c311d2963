#pragma once

#include "quorvel_mcp/protocol/request_era.hpp"
#include "quorvel_mcp/protocol/revision.hpp"
#include "quorvel_mcp/quorvel_api.hpp"
#include "quorvel_mcp/reply.hpp"
#include "quorvel_mcp/room_watcher.hpp"
#include "quorvel_mcp/tool.hpp"
#include "quorvel_mcp/workspace/bundle_access.hpp"
#include "quorvel_version.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

// Writes one JSON-RPC message to a client, as one line or one event.
using MessageWriter = std::function<void(const boost::json::object&)>;

// A client of the server, as its transport registered it.
using PeerId = std::uint64_t;

// The MCP server: answers requests and holds what lives between them: its
// clients (each with the revision its initialize agreed on and where its
// notifications go), their resource subscriptions, and the room watch or
// the poll that turns workspace changes into notifications.
//
// A request that names a protocol version in its _meta is served by that
// modern revision without any handshake; any other request is served by the
// legacy revision its client's initialize agreed on (2024-11-05 before one).
class McpServer {
public:
    McpServer(boost::asio::any_io_executor executor, QuorvelApi& api, RoomWatcher& room,
              std::chrono::steady_clock::duration pollInterval = std::chrono::seconds(5));

    // A new client whose notifications go to `write`. The transport keeps
    // the id until the client is gone, then disconnects it.
    PeerId connect(MessageWriter write);
    // Forgets the client: its subscriptions, its listen streams.
    void disconnect(PeerId peer);
    // Whether the client has a subscriptions/listen stream open.
    bool listening(PeerId peer) const;
    // The revision the client's initialize agreed on, if one came.
    std::optional<Revision> sessionRevision(PeerId peer) const;

    // The answer to one request of the client, or none for notifications,
    // unknown methods sent without an id and subscriptions/listen, whose
    // stream stays open.
    boost::asio::awaitable<std::optional<Reply>> handle(const boost::json::object& message, PeerId peer);

    // The tool of that name as the revision offers it; McpError for a name it
    // does not offer. A tool only the canvas view calls is there for a client
    // that shows views (`appView`) alone.
    boost::asio::awaitable<ToolText> callTool(std::string_view name, const boost::json::object& arguments,
                                              RevisionFeatures features, bool appView = false);
    boost::asio::awaitable<boost::json::array> listResources(RevisionFeatures features);
    // The resource's content object, its text kept apart; the canvas view's
    // HTML too for a client that shows views (`appView`).
    boost::asio::awaitable<Reply> readResource(const std::string& uri, bool appView = false);
    boost::asio::awaitable<boost::json::object> getPrompt(std::string_view name, const boost::json::object& arguments);

    // One notifications/resources/updated per subscription of the workspace.
    void notifyWorkspace(const std::string& ws);

    // Stops the poll, ends the listen streams gracefully and closes the room
    // watcher; nothing is notified after it.
    void dispose();

    const std::string version{quorvel::kVersion};

    // One request as a method sees it.
    struct Call {
        const boost::json::object& message;
        Revision revision;  // the modern revision it named, or its session's
        PeerId peer;
        bool appView;  // the client shows MCP App views (app_view/app_extension.hpp)
    };

    // One method of the dispatch table: yields the result, or throws
    // jsonrpc::RpcError for the error answer.
    using Method = boost::asio::awaitable<Reply> (McpServer::*)(const Call& call);

private:
    boost::asio::awaitable<Reply> initialize(const Call& call);
    boost::asio::awaitable<Reply> discover(const Call& call);
    boost::asio::awaitable<Reply> ping(const Call& call);
    boost::asio::awaitable<Reply> listTools(const Call& call);
    boost::asio::awaitable<Reply> answerToolCall(const Call& call);
    boost::asio::awaitable<Reply> answerResourceList(const Call& call);
    boost::asio::awaitable<Reply> answerResourceRead(const Call& call);
    boost::asio::awaitable<Reply> listResourceTemplates(const Call& call);
    boost::asio::awaitable<Reply> answerSubscribe(const Call& call);
    boost::asio::awaitable<Reply> answerUnsubscribe(const Call& call);
    boost::asio::awaitable<Reply> listPrompts(const Call& call);
    boost::asio::awaitable<Reply> answerPromptGet(const Call& call);

    struct MethodEntry;
    static const std::map<std::string, MethodEntry, std::less<>>& methodTable();
    boost::asio::awaitable<std::optional<Reply>> dispatch(const boost::json::value& id, std::string_view method,
                                                          const Call& call);
    void noteNotification(std::string_view method, const boost::json::object& message, PeerId peer);
    bool showsAppViews(const RequestEra& era, Revision revision, const boost::json::object& message, PeerId peer) const;
    boost::asio::awaitable<void> openListen(const Call& call);
    ToolContext toolContext() { return ToolContext{api_, bundles_}; }

    // A resource URI one client wants to hear about: through its legacy
    // session, or on one of its listen streams.
    struct Subscription {
        std::string uri;  // as the client wrote it
        std::string ws;
        PeerId peer;
        std::optional<boost::json::value> listenId;
    };
    struct Peer {
        MessageWriter write;
        std::optional<Revision> session;
        std::vector<boost::json::value> listens;  // ids of its open subscriptions/listen requests
        bool appView = false;  // its initialize declared the MCP Apps extension
    };

    boost::asio::awaitable<void> subscribe(Subscription subscription);
    void unsubscribe(const std::string& uri, PeerId peer);
    void closeListen(PeerId peer, const boost::json::value& listenId);
    void dropSubscriptionsWhere(const std::function<bool(const Subscription&)>& dropped);
    boost::json::object updatedNotification(const Subscription& subscription) const;
    boost::asio::awaitable<void> watch(std::string ws);
    void ensurePoll();
    boost::asio::awaitable<void> pollOnce();
    boost::asio::awaitable<void> pollTicks(std::shared_ptr<boost::asio::steady_timer> timer);
    std::vector<std::string> polledWorkspaces() const;
    void startPollPass();

    boost::asio::any_io_executor executor_;
    QuorvelApi& api_;
    BundleAccess bundles_;
    RoomWatcher& room_;
    std::chrono::steady_clock::duration pollInterval_;
    std::map<PeerId, Peer> peers_;
    PeerId nextPeer_ = 1;
    std::vector<Subscription> subscribed_;  // in subscription order
    std::set<std::string> roomWorkspaces_;
    std::map<std::string, std::size_t> fingerprints_;
    std::shared_ptr<boost::asio::steady_timer> pollTimer_;
    bool disposed_ = false;
};

}  // namespace quorvel::mcp
