#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace quorvel::mcp::http {

// The events of one open text/event-stream answer: whoever has news pushes
// them, the connection that holds the answer takes them and writes them.
// The stream ends when either side closes it; `onClosed` then runs once,
// so that the one who opened it can forget it.
class EventStream {
public:
    explicit EventStream(boost::asio::any_io_executor executor);

    // Queues one message as a "data:" event; ignored once closed.
    void push(const std::string& message);
    void close();
    bool closed() const { return closed_; }
    void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

    // The next event's bytes; an empty text when `quiet` passed without
    // news (a keep-alive is due); none once closed and drained.
    boost::asio::awaitable<std::optional<std::string>> next(std::chrono::steady_clock::duration quiet);

private:
    boost::asio::steady_timer wake_;
    std::deque<std::string> events_;
    bool closed_ = false;
    std::function<void()> onClosed_;
};

}  // namespace quorvel::mcp::http
