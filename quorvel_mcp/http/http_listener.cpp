#include "quorvel_mcp/http/http_listener.hpp"

#include "quorvel_mcp/http/http_connection.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <array>

namespace quorvel::mcp::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

struct HttpListener::State {
    State(asio::any_io_executor executor, McpEndpoint& served, GuardPolicy guard, std::size_t bound)
        : acceptor(std::move(executor)), endpoint(served), policy(std::move(guard)), maxConnections(bound) {}

    tcp::acceptor acceptor;
    McpEndpoint& endpoint;
    GuardPolicy policy;
    ConnectionLimits limits;
    std::size_t maxConnections;
    std::size_t connections = 0;

    asio::awaitable<void> serveSocket(std::shared_ptr<State> self, tcp::socket socket);
};

namespace {

// Bounds of the lingering close below.
constexpr auto kDrainTime = std::chrono::seconds(2);
constexpr std::size_t kDrainBytes = std::size_t{16} << 20;

// Ends the connection without losing the last answer: a client may still be
// sending a body the server refused, and closing with unread data would
// reset the connection and discard the answer on its way. So the server
// stops sending, then reads and drops what still comes, for a while.
asio::awaitable<void> closeGently(beast::tcp_stream& stream) {
    boost::system::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream.expires_after(kDrainTime);
    std::array<char, 16 * 1024> sink;
    for (std::size_t drained = 0; drained < kDrainBytes;) {
        auto [ec, n] = co_await stream.async_read_some(asio::buffer(sink), detail::kTuple);
        if (ec) break;
        drained += n;
    }
    stream.socket().close(ignored);
}

}  // namespace

asio::awaitable<void> HttpListener::State::serveSocket(std::shared_ptr<State> self, tcp::socket socket) {
    const std::shared_ptr<State> state = std::move(self);
    beast::tcp_stream stream(std::move(socket));
    ++state->connections;
    try {
        co_await serveConnection(stream, state->endpoint, state->policy, state->limits);
    } catch (...) {
        // A failure of one connection ends that connection only.
    }
    co_await closeGently(stream);
    --state->connections;
}

HttpListener::HttpListener(asio::any_io_executor executor, const ListenAddress& address, McpEndpoint& endpoint,
                           GuardPolicy policy, std::size_t maxConnections)
    : state_(std::make_shared<State>(std::move(executor), endpoint, std::move(policy), maxConnections)) {
    const std::string host = address.host == "localhost" ? "127.0.0.1" : address.host;
    const tcp::endpoint where(asio::ip::make_address(host), address.port);
    state_->acceptor.open(where.protocol());
    state_->acceptor.set_option(asio::socket_base::reuse_address(true));
    state_->acceptor.bind(where);
    state_->acceptor.listen();
}

HttpListener::~HttpListener() { stop(); }

unsigned short HttpListener::port() const { return state_->acceptor.local_endpoint().port(); }

asio::awaitable<void> HttpListener::run() {
    const auto state = state_;
    for (;;) {
        auto [ec, socket] = co_await state->acceptor.async_accept(detail::kTuple);
        if (ec == asio::error::operation_aborted || !state->acceptor.is_open()) co_return;
        if (ec) continue;
        if (state->connections >= state->maxConnections) continue;  // the socket closes as it goes out of scope
        socket.set_option(tcp::no_delay(true), ec);
        asio::co_spawn(state->acceptor.get_executor(), state->serveSocket(state, std::move(socket)), asio::detached);
    }
}

void HttpListener::stop() {
    boost::system::error_code ignored;
    state_->acceptor.close(ignored);
}

}  // namespace quorvel::mcp::http
