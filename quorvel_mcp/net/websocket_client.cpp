/*
 * Opens a WebSocket over plain TCP or TLS and hands it out behind the abstract connection type.
 * Connecting goes in layers: the socket, TLS when the scheme is wss, then the WebSocket handshake,
 * which also sets the timeouts and limits used afterwards. Once open, send, read and close share
 * closed_, which a failed read or a close sets and nothing resets. The queue and flags have no
 * lock, so calls on one connection must not run in parallel threads.
 */
#include "quorvel_mcp/net/websocket_client.hpp"

#include "quorvel_mcp/net/connection.hpp"
#include "quorvel_mcp/net/tls_context.hpp"

#include <boost/asio/this_coro.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>

namespace quorvel::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using detail::kTuple;

// Frames from the room are small; a larger one is a broken peer.
constexpr std::size_t kMaxFrame = std::size_t{16} << 20;

[[noreturn]] void fail(std::string_view what, const boost::system::error_code& ec) {
    throw NetError(detail::errorText(what, ec));
}

template <typename Stream>
class Connection final : public WebSocketConnection {
public:
    template <typename... Args>
    explicit Connection(Args&&... args) : socket_(std::forward<Args>(args)...) {}

    websocket::stream<Stream>& stream() { return socket_; }

    // A caller that finds no write in progress becomes the writer and drains the queue, including
    // texts added while it waits, as Beast allows one write at a time. While A is being written,
    // sending B only queues it and returns; A's coroutine then writes B. A write error is thrown
    // in the writing coroutine and drops the texts still queued.
    asio::awaitable<void> send(std::string text) override {
        if (closed_) throw NetError("соединение закрыто");
        queue_.push_back(std::move(text));
        if (writing_) co_return;
        writing_ = true;
        while (!queue_.empty() && !closed_) {
            // The frame stays in this coroutine because the buffer only points at its bytes until
            // the write ends.
            const std::string frame = std::move(queue_.front());
            queue_.pop_front();
            auto [ec, n] = co_await socket_.async_write(asio::buffer(frame), kTuple);
            if (ec) {
                queue_.clear();
                writing_ = false;
                fail("запись", ec);
            }
        }
        writing_ = false;
    }

    asio::awaitable<std::optional<std::string>> read() override {
        beast::flat_buffer buffer;
        auto [ec, n] = co_await socket_.async_read(buffer, kTuple);
        if (ec) {
            closed_ = true;
            co_return std::nullopt;
        }
        co_return beast::buffers_to_string(buffer.data());
    }

    asio::awaitable<void> close() override {
        if (closed_) co_return;
        // Set before the first await, this makes new sends throw and ends the writer's loop after
        // its current frame.
        closed_ = true;
        beast::get_lowest_layer(socket_).expires_after(std::chrono::seconds(2));
        co_await socket_.async_close(websocket::close_code::normal, kTuple);
        boost::system::error_code ignored;
        beast::get_lowest_layer(socket_).socket().close(ignored);
    }

private:
    websocket::stream<Stream> socket_;
    std::deque<std::string> queue_;
    bool writing_ = false;
    bool closed_ = false;
};

// The fragment is left out. An empty path with the query a=1 gives /?a=1, since a request target
// must start with a slash.
std::string targetOf(boost::urls::url_view url) {
    std::string target(url.encoded_path());
    if (target.empty()) target = "/";
    if (url.has_query()) target += "?" + std::string(url.encoded_query());
    return target;
}

template <typename WebSocket>
asio::awaitable<void> handshake(WebSocket& socket, const Origin& origin, const std::string& target) {
    auto [ec] = co_await socket.async_handshake(detail::hostHeader(origin), target, kTuple);
    if (ec) fail("рукопожатие", ec);
    // The TCP stream's own timer is switched off before the WebSocket timeouts take over; Beast's
    // two timers must not be used together.
    beast::get_lowest_layer(socket).expires_never();
    websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    socket.set_option(timeouts);
    socket.read_message_max(kMaxFrame);
    socket.text(true);
}

}  // namespace

asio::awaitable<std::shared_ptr<WebSocketConnection>> WebSocketConnection::connect(
    boost::urls::url_view url, std::chrono::steady_clock::duration timeout) {
    auto executor = co_await asio::this_coro::executor;
    const Origin origin = detail::originOfUrl(url, url.scheme() == "wss");
    // Origin and target are copies, so the connection steps below no longer need the URL's text.
    const std::string target = targetOf(url);
    const detail::ConnectLabels labels{"адрес", "соединение"};
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    if (!origin.tls) {
        auto connection = std::make_shared<Connection<beast::tcp_stream>>(executor);
        co_await detail::connectSocket(beast::get_lowest_layer(connection->stream()), origin, deadline, labels);
        co_await handshake(connection->stream(), origin, target);
        co_return connection;
    }

    auto connection = std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(executor, clientTlsContext());
    auto& socket = connection->stream();
    detail::prepareTls(socket.next_layer(), origin.host);
    co_await detail::connectSocket(beast::get_lowest_layer(socket), origin, deadline, labels);
    auto [tlsError] = co_await socket.next_layer().async_handshake(asio::ssl::stream_base::client, kTuple);
    if (tlsError) fail("TLS", tlsError);
    co_await handshake(socket, origin, target);
    co_return connection;
}

}  // namespace quorvel::net
