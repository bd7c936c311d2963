/*
 * Queues server events for one HTTP answer, with a timer serving as both wake-up signal and
 * quiet-time limit: push and close cancel it, and next then looks at the queue.
 */
#include "quorvel_mcp/http/event_stream.hpp"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace quorvel::mcp::http {

namespace asio = boost::asio;

EventStream::EventStream(asio::any_io_executor executor) : wake_(std::move(executor)) {}

void EventStream::push(const std::string& message) {
    if (closed_) return;
    events_.push_back("event: message\ndata: " + message + "\n\n");
    wake_.cancel();
}

void EventStream::close() {
    if (closed_) return;
    closed_ = true;
    wake_.cancel();
    // Emptied before the call so it cannot run twice, and called last because the callback may
    // drop the stream's last owner.
    if (onClosed_) std::exchange(onClosed_, nullptr)();
}

asio::awaitable<std::optional<std::string>> EventStream::next(std::chrono::steady_clock::duration quiet) {
    if (events_.empty() && !closed_) {
        wake_.expires_after(quiet);
        boost::system::error_code ec;
        co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    }
    // Looked at before closed_, so that events queued before the close are still delivered.
    if (!events_.empty()) {
        std::string event = std::move(events_.front());
        events_.pop_front();
        co_return event;
    }
    if (closed_) co_return std::nullopt;
    co_return std::string();
}

}  // namespace quorvel::mcp::http
