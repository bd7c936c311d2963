/*
 * Runs one WebSocket client of the room from handshake to disconnect and lets the hub send to it
 * from other threads. serveRoom accepts the upgrade, attaches a RoomSession to the hub and feeds
 * the hub the messages it reads. In the other direction, send posts to the connection's executor,
 * where enqueue fills the outbox and a single drain coroutine empties it. outbox_ and writing_
 * have no lock, so they may be touched on that executor alone.
 */
#include "canvas_dev/room_session.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

namespace quorvel::canvas_dev {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
// Operations hand back their error code in a tuple instead of throwing, so a lost connection is
// handled by a test on the result.
constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

// One client of the room. Frames from any thread are posted to the
// connection's own event loop and written one at a time.
class RoomSession final : public RoomPeer, public std::enable_shared_from_this<RoomSession> {
public:
    explicit RoomSession(beast::tcp_stream stream) : ws_(std::move(stream)) {}

    websocket::stream<beast::tcp_stream>& stream() { return ws_; }

    void send(std::string frame, std::chrono::milliseconds delay) override {
        auto self = shared_from_this();
        if (delay.count() > 0) {
            asio::co_spawn(ws_.get_executor(), sendLater(std::move(frame), delay), asio::detached);
            return;
        }
        asio::post(ws_.get_executor(), [self, frame = std::move(frame)]() mutable { self->enqueue(std::move(frame)); });
    }

    void close() override {
        auto self = shared_from_this();
        asio::post(ws_.get_executor(), [self] {
            // Closes the socket without a WebSocket closing handshake; the read pending in
            // serveRoom then fails, which ends its loop and detaches the session.
            boost::system::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

private:
    asio::awaitable<void> sendLater(std::string frame, std::chrono::milliseconds delay) {
        auto self = shared_from_this();
        asio::steady_timer timer(ws_.get_executor(), delay);
        co_await timer.async_wait(kTuple);
        enqueue(std::move(frame));
    }

    void enqueue(std::string frame) {
        outbox_.push_back(std::move(frame));
        if (writing_) return;
        // Set before the coroutine is spawned: Beast allows one write at a time on a stream, and a
        // frame queued before drain starts must not start a second drain.
        writing_ = true;
        asio::co_spawn(ws_.get_executor(), drain(shared_from_this()), asio::detached);
    }

    // `keepAlive` holds the session while frames are being written.
    asio::awaitable<void> drain([[maybe_unused]] std::shared_ptr<RoomSession> keepAlive) {
        while (!outbox_.empty()) {
            // The local string must outlive the write, since the buffer merely points at its
            // bytes.
            const std::string frame = std::move(outbox_.front());
            outbox_.pop_front();
            auto [ec, n] = co_await ws_.async_write(asio::buffer(frame), kTuple);
            // After a failed write the remaining frames are discarded, which ends the loop.
            if (ec) outbox_.clear();
        }
        writing_ = false;
    }

    websocket::stream<beast::tcp_stream> ws_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
};

asio::awaitable<void> refuse(beast::tcp_stream& stream, unsigned version) {
    http::response<http::string_body> answer{http::status::service_unavailable, version};
    answer.set(http::field::content_type, "application/json");
    answer.body() = R"({"error":"the room is stopped"})";
    answer.keep_alive(false);
    answer.prepare_payload();
    co_await http::async_write(stream, answer, kTuple);
}

}  // namespace

asio::awaitable<void> serveRoom(beast::tcp_stream stream, http::request<http::string_body> request, RoomHub& hub) {
    if (!hub.accepting()) {
        co_await refuse(stream, request.version());
        co_return;
    }
    // The WebSocket layer brings its own timeouts, set below, and the TCP stream's timer would
    // interfere with them.
    stream.expires_never();
    auto session = std::make_shared<RoomSession>(std::move(stream));
    auto& ws = session->stream();
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    auto [acceptError] = co_await ws.async_accept(request, kTuple);
    if (acceptError) co_return;
    ws.text(true);
    hub.attach(session);
    for (;;) {
        beast::flat_buffer buffer;
        auto [readError, n] = co_await ws.async_read(buffer, kTuple);
        if (readError) break;
        const std::string text = beast::buffers_to_string(buffer.data());
        hub.handleFrame(session, text);
    }
    // After stop() the hub has already forgotten the peer, and this does nothing.
    hub.detach(session.get());
}

}  // namespace quorvel::canvas_dev
