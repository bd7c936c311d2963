#include "quorvel_mcp/net/http_client.hpp"

#include "quorvel_mcp/net/tls_context.hpp"
#include "quorvel_mcp/url_mask.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <algorithm>
#include <vector>

namespace quorvel::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using asio::use_awaitable;

// Every phase runs under a deadline: its own limit, but never past the
// deadline of the whole answer.
class Deadline {
public:
    explicit Deadline(const HttpLimits& limits) : end_(Clock::now() + limits.total) {}
    Clock::time_point phase(Clock::duration limit) const { return std::min(end_, Clock::now() + limit); }

private:
    Clock::time_point end_;
};

std::string describe(const Origin& origin, std::string_view what, const boost::system::error_code& ec) {
    if (ec == beast::error::timeout) return std::string(what) + " " + origin.host + ":" + origin.port + ": time-out";
    return std::string(what) + " " + origin.host + ":" + origin.port + ": " + ec.message();
}

http::request<http::string_body> buildRequest(const Origin& origin, HttpRequest& request) {
    http::request<http::string_body> message;
    message.method_string(request.method);
    message.target(request.target);
    message.version(11);
    const bool defaultPort = origin.port == (origin.tls ? "443" : "80");
    message.set(http::field::host, defaultPort ? origin.host : origin.host + ":" + origin.port);
    message.set(http::field::user_agent, "quorvel-mcp/0.1.0");
    message.set(http::field::connection, "close");
    for (auto& [name, value] : request.headers) message.set(name, value);
    if (request.body) {
        message.body() = std::move(*request.body);
        message.prepare_payload();
    } else if (request.method == "POST") {
        message.content_length(0);
    }
    return message;
}

// Collects the body into the response when no sink is given.
class StringSink : public BodySink {
public:
    explicit StringSink(std::string& body) : body_(body) {}
    void begin(int, std::string_view, std::optional<std::uint64_t> contentLength) override {
        if (contentLength) body_.reserve(static_cast<std::size_t>(*contentLength));
    }
    void append(std::string_view piece) override { body_.append(piece); }

private:
    std::string& body_;
};

constexpr std::size_t kReadPiece = 64 * 1024;

template <typename Stream>
asio::awaitable<int> exchange(Stream& stream, beast::tcp_stream& socket, const Origin& origin,
                              http::request<http::string_body>& message, const HttpLimits& limits,
                              const Deadline& deadline, BodySink& sink) {
    boost::system::error_code ec;
    socket.expires_at(deadline.phase(limits.head));
    co_await http::async_write(stream, message, asio::redirect_error(use_awaitable, ec));
    if (ec) throw NetError(describe(origin, "запрос к", ec));

    // Beast reads as much as the buffer has room for, which starts at a
    // few hundred bytes: a large body would take tens of thousands of reads.
    beast::flat_buffer buffer;
    buffer.reserve(kReadPiece);
    http::response_parser<http::buffer_body> parser;
    parser.body_limit(limits.maxBody);
    parser.header_limit(64 * 1024);
    co_await http::async_read_header(stream, buffer, parser, asio::redirect_error(use_awaitable, ec));
    if (ec) throw NetError(describe(origin, "ответ от", ec));
    const auto& head = parser.get();
    const int status = static_cast<int>(head.result_int());
    std::optional<std::uint64_t> length;
    if (parser.content_length()) length = *parser.content_length();
    sink.begin(status, head[http::field::content_type], length);

    socket.expires_at(deadline.phase(limits.body));
    std::vector<char> piece(kReadPiece);
    while (!parser.is_done()) {
        parser.get().body().data = piece.data();
        parser.get().body().size = piece.size();
        co_await http::async_read(stream, buffer, parser, asio::redirect_error(use_awaitable, ec));
        if (ec == http::error::need_buffer) ec = {};
        if (ec == http::error::body_limit) throw NetError("ответ от " + origin.host + ":" + origin.port + " слишком велик");
        if (ec) throw NetError(describe(origin, "ответ от", ec));
        sink.append(std::string_view(piece.data(), piece.size() - parser.get().body().size));
    }
    co_return status;
}

asio::awaitable<void> connect(beast::tcp_stream& socket, const Origin& origin, const HttpLimits& limits,
                              const Deadline& deadline) {
    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    boost::system::error_code ec;
    auto endpoints = co_await resolver.async_resolve(origin.host, origin.port, asio::redirect_error(use_awaitable, ec));
    if (ec) throw NetError(describe(origin, "адрес", ec));
    socket.expires_at(deadline.phase(limits.connect));
    co_await socket.async_connect(endpoints, asio::redirect_error(use_awaitable, ec));
    if (ec) throw NetError(describe(origin, "соединение с", ec));
}

asio::awaitable<int> sendPlain(const Origin& origin, http::request<http::string_body>& message,
                               const HttpLimits& limits, const Deadline& deadline, BodySink& sink) {
    beast::tcp_stream socket(co_await asio::this_coro::executor);
    co_await connect(socket, origin, limits, deadline);
    co_return co_await exchange(socket, socket, origin, message, limits, deadline, sink);
}

asio::awaitable<int> sendTls(const Origin& origin, http::request<http::string_body>& message,
                             const HttpLimits& limits, const Deadline& deadline, BodySink& sink) {
    beast::ssl_stream<beast::tcp_stream> stream(co_await asio::this_coro::executor, clientTlsContext());
    if (!SSL_set_tlsext_host_name(stream.native_handle(), origin.host.c_str()))
        throw NetError("TLS: имя хоста " + origin.host + " не принято");
    stream.set_verify_callback(asio::ssl::host_name_verification(origin.host));
    auto& socket = beast::get_lowest_layer(stream);
    co_await connect(socket, origin, limits, deadline);
    boost::system::error_code ec;
    socket.expires_at(deadline.phase(limits.connect));
    co_await stream.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(use_awaitable, ec));
    if (ec) throw NetError(describe(origin, "TLS с", ec));
    co_return co_await exchange(stream, socket, origin, message, limits, deadline, sink);
}

}  // namespace

Origin originOf(boost::urls::url_view base) {
    const auto scheme = base.scheme_id();
    if (scheme != boost::urls::scheme::http && scheme != boost::urls::scheme::https)
        throw NetError("адрес API должен быть http или https: " + mcp::maskedUrl(base.buffer()));
    if (base.host().empty()) throw NetError("в адресе API нет хоста");
    Origin origin;
    origin.tls = scheme == boost::urls::scheme::https;
    origin.host = base.host_type() == boost::urls::host_type::ipv6 ? std::string(base.encoded_host_address())
                                                                    : std::string(base.host());
    origin.port = base.has_port() && !base.port().empty() ? std::string(base.port()) : (origin.tls ? "443" : "80");
    return origin;
}

asio::awaitable<HttpResponse> sendHttp(Origin origin, HttpRequest request, HttpLimits limits, BodySink* sink) {
    const Deadline deadline(limits);
    auto message = buildRequest(origin, request);
    HttpResponse response;
    StringSink ownBody(response.body);
    BodySink& target = sink ? *sink : ownBody;
    if (origin.tls) {
        response.status = co_await sendTls(origin, message, limits, deadline, target);
    } else {
        response.status = co_await sendPlain(origin, message, limits, deadline, target);
    }
    co_return response;
}

}  // namespace quorvel::net
