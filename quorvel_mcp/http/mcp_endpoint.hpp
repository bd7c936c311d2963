#pragma once

#include "quorvel_mcp/http/event_stream.hpp"
#include "quorvel_mcp/mcp_server.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::mcp::http {

// The MCP headers of a request that passed the request guard.
struct McpHeaders {
    std::string_view method;  // POST, GET or DELETE
    std::optional<std::string_view> sessionId;
    std::optional<std::string_view> protocolVersion;
    std::optional<std::string_view> mcpMethod;
    std::optional<std::string_view> mcpName;
};

// What goes back: a status and a JSON body (none for an empty body), or,
// when `events` is set, an event stream that stays open after the head.
struct HttpAnswer {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::shared_ptr<EventStream> events;
};

// The MCP endpoint of --http: both eras on one path.
//
// Legacy clients open a session with initialize (its answer carries the
// Mcp-Session-Id every later request repeats), may keep a GET event stream
// on which the session's notifications arrive, and end the session with
// DELETE. A request naming a modern revision in its _meta is served on its
// own, with no session: its MCP-Protocol-Version, Mcp-Method and Mcp-Name
// headers must match its body; a subscriptions/listen answers with an event
// stream that stays open until the client closes it.
class McpEndpoint {
public:
    McpEndpoint(boost::asio::any_io_executor executor, McpServer& server, std::size_t maxSessions = 1024);
    ~McpEndpoint();

    boost::asio::awaitable<HttpAnswer> answer(const McpHeaders& headers, const std::string& body);

    // Ends every session and open stream, for shutdown.
    void closeAll();

private:
    struct Session {
        PeerId peer;
        Revision revision;
        std::shared_ptr<EventStream> events;  // the GET stream, when open
        std::chrono::steady_clock::time_point lastUsed;
    };

    boost::asio::awaitable<HttpAnswer> post(const McpHeaders& headers, const std::string& body);
    boost::asio::awaitable<HttpAnswer> postModern(const McpHeaders& headers, const boost::json::object& request);
    boost::asio::awaitable<HttpAnswer> postInitialize(const boost::json::object& request);
    boost::asio::awaitable<HttpAnswer> postToSession(Session& session, const McpHeaders& headers,
                                                     const boost::json::value& message);
    HttpAnswer openSessionStream(Session& session);
    HttpAnswer endSession(std::string_view id);
    Session* sessionOf(std::string_view id);
    std::string newSessionId();
    void forgetIdleSessions();

    boost::asio::any_io_executor executor_;
    McpServer& server_;
    std::size_t maxSessions_;
    std::map<std::string, Session, std::less<>> sessions_;
};

}  // namespace quorvel::mcp::http
