#pragma once

#include "quorvel_mcp/token_source.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/url/url.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::net {
class WebSocketConnection;
}

namespace quorvel::mcp {

struct RoomTimings {
    std::chrono::steady_clock::duration debounce = std::chrono::milliseconds(300);
    std::chrono::steady_clock::duration subscribeTimeout = std::chrono::seconds(5);
    std::chrono::steady_clock::duration connectTimeout = std::chrono::seconds(5);
    // One step of the reconnect back-off: 2, 4, 8, 16, 30, 30 ... steps.
    std::chrono::steady_clock::duration backoffUnit = std::chrono::seconds(1);
};

// Keeps at most one connection to the canvas server's room, subscribes the
// workspaces that are wanted, and reports a workspace as changed once its
// change announcements have paused. Reconnects with back-off while anything
// is wanted. Runs on one event loop; must outlive the work it started (call
// close() and let the loop finish).
class RoomWatcher {
public:
    using LogFunction = std::function<void(const std::string& line)>;
    using ChangeFunction = std::function<void(const std::string& ws)>;

    RoomWatcher(boost::asio::any_io_executor executor, boost::urls::url baseUrl, LogFunction log,
                ChangeFunction onChange, TokenSource& tokens, RoomTimings timings = {});
    ~RoomWatcher();

    // True when the room confirmed the workspace; false when no connection
    // could be had, the room refused it, or no answer came in time.
    boost::asio::awaitable<bool> watch(std::string ws);
    boost::asio::awaitable<void> unwatch(std::string ws);
    // Closes for good: no reconnect and no change report after it.
    boost::asio::awaitable<void> close();

    // The room's URL: the base URL with scheme "ws" (or "wss" for https) and path "/ws".
    const boost::urls::url& roomUrl() const { return roomUrl_; }
    void setOnChange(ChangeFunction onChange) { onChange_ = std::move(onChange); }

private:
    struct Pending;
    using Connection = std::shared_ptr<net::WebSocketConnection>;

    boost::asio::awaitable<bool> ensureSocket();
    boost::asio::awaitable<bool> subscribeInRoom(std::string ws);
    boost::asio::awaitable<void> sendFrame(std::string message);
    boost::asio::awaitable<void> readLoop(Connection connection);
    boost::asio::awaitable<void> reconnectAfter(std::shared_ptr<boost::asio::steady_timer> timer);
    boost::asio::awaitable<void> settle(std::string ws, std::shared_ptr<boost::asio::steady_timer> timer);
    void onMessage(const std::string& frame);
    void onClosed(const Connection& connection);
    void scheduleReconnect();
    void completeWaiters(const std::string& ws, bool result);
    void cancelDebounce(const std::string& ws);
    bool isWanted(const std::string& ws) const;

    boost::asio::any_io_executor executor_;
    boost::urls::url roomUrl_;
    LogFunction log_;
    ChangeFunction onChange_;
    TokenSource& tokens_;
    RoomTimings timings_;

    std::vector<std::string> wanted_;  // in insertion order
    std::map<std::string, std::shared_ptr<boost::asio::steady_timer>> debounceTimers_;
    std::map<std::string, std::vector<std::shared_ptr<Pending>>> waiters_;
    Connection socket_;
    std::shared_ptr<boost::asio::steady_timer> reconnectTimer_;
    int backoffSeconds_ = 2;
    bool closed_ = false;
};

}  // namespace quorvel::mcp
