/*
 * Sends one HTTP request over a connection of its own and reads the answer piece by piece into a
 * sink. sendHttp starts the overall deadline, builds the message and picks the plain or the TLS
 * path; both connect first and then share exchange, which writes the request, reads the head and
 * streams the body. Transport failures surface as NetError naming host and port, whereas an HTTP
 * error status is an ordinary response for the caller to judge.
 */
#include "quorvel_mcp/net/http_client.hpp"

#include "quorvel_mcp/net/connection.hpp"
#include "quorvel_mcp/net/tls_context.hpp"
#include "quorvel_mcp/net/url_mask.hpp"
#include "quorvel_version.hpp"

#include <boost/asio/this_coro.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <vector>

namespace quorvel::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;
using detail::kTuple;

// Every phase runs under a deadline: its own limit, but never past the
// deadline of the whole answer.
class Deadline {
public:
    explicit Deadline(const HttpLimits& limits) : end_(Clock::now() + limits.total) {}
    // The limit counts from the moment of the call, so call this right as the phase starts. With a
    // total of 30 s of which 25 have passed, a limit of 10 s yields only the remaining 5.
    Clock::time_point phase(Clock::duration limit) const { return std::min(end_, Clock::now() + limit); }

private:
    Clock::time_point end_;
};

// "what host:port": the words a failure of this request starts with.
std::string about(std::string_view what, const Origin& origin) {
    return std::string(what) + " " + origin.host + ":" + origin.port;
}

std::string describe(const Origin& origin, std::string_view what, const boost::system::error_code& ec) {
    return detail::errorText(about(what, origin), ec);
}

// Moves the body out of the request, so the same request cannot be built twice.
http::request<http::string_body> buildRequest(const Origin& origin, HttpRequest& request) {
    http::request<http::string_body> message;
    message.method_string(request.method);
    message.target(request.target);
    message.version(11);
    message.set(http::field::host, detail::hostHeader(origin));
    message.set(http::field::user_agent, "quorvel-mcp/" + std::string(kVersion));
    message.set(http::field::connection, "close");
    // Since set replaces a field of the same name, a caller's header overrides the host, user
    // agent and connection values above. The body's Content-Length is computed afterwards and wins
    // over one given here.
    for (auto& [name, value] : request.headers) message.set(name, value);
    if (request.body) {
        message.body() = std::move(*request.body);
        message.prepare_payload();
    } else if (request.method == "POST") {
        // prepare_payload is not run without a body, so an empty POST states its zero length here;
        // other methods send no length at all.
        message.content_length(0);
    }
    return message;
}

// Collects the body into the response when no sink is given.
class StringSink : public BodySink {
public:
    explicit StringSink(std::string& body) : body_(body) {}
    void begin(int, std::string_view, std::optional<std::uint64_t> contentLength) override {
        // The length is absent for a chunked answer; the string then simply grows with each piece.
        if (contentLength) body_.reserve(static_cast<std::size_t>(*contentLength));
    }
    void append(std::string_view piece) override { body_.append(piece); }

private:
    std::string& body_;
};

constexpr std::size_t kReadPiece = 64 * 1024;

// Writes the request and reads the answer: the head into `response`, the
// body into the sink.
template <typename Stream>
asio::awaitable<void> exchange(Stream& stream, beast::tcp_stream& socket, const Origin& origin,
                               http::request<http::string_body>& message, const HttpLimits& limits,
                               const Deadline& deadline, BodySink& sink, HttpResponse& response) {
    // One deadline spans both writing the request and waiting for the head, so a slow upload
    // leaves less time for the answer to begin.
    socket.expires_at(deadline.phase(limits.head));
    auto [writeError, written] = co_await http::async_write(stream, message, kTuple);
    if (writeError) throw NetError(describe(origin, "запрос к", writeError));

    // Beast reads as much as the buffer has room for, which starts at a
    // few hundred bytes: a large body would take tens of thousands of reads.
    beast::flat_buffer buffer;
    buffer.reserve(kReadPiece);
    http::response_parser<http::buffer_body> parser;
    parser.body_limit(limits.maxBody);
    parser.header_limit(64 * 1024);
    auto [headError, headSize] = co_await http::async_read_header(stream, buffer, parser, kTuple);
    if (headError) throw NetError(describe(origin, "ответ от", headError));
    const auto& head = parser.get();
    response.status = static_cast<int>(head.result_int());
    response.contentType = head[http::field::content_type];
    std::optional<std::uint64_t> length;
    if (parser.content_length()) length = *parser.content_length();
    // The sink learns status, type and length before any piece, and does so even when the body
    // turns out empty.
    sink.begin(response.status, response.contentType, length);

    // Set once for the whole body rather than before each read, so a server that trickles bytes
    // cannot keep extending it.
    socket.expires_at(deadline.phase(limits.body));
    std::vector<char> piece(kReadPiece);
    while (!parser.is_done()) {
        // The parser advances this pointer and shrinks the size as it fills the piece, so both are
        // reset on every round.
        parser.get().body().data = piece.data();
        parser.get().body().size = piece.size();
        auto [ec, n] = co_await http::async_read(stream, buffer, parser, kTuple);
        // need_buffer only says that the piece is full while more body follows; it is cleared so
        // that the bytes are delivered and the loop goes on.
        if (ec == http::error::need_buffer) ec = {};
        if (ec == http::error::body_limit) throw NetError(about("ответ от", origin) + " слишком велик");
        if (ec) throw NetError(describe(origin, "ответ от", ec));
        // After the read, size holds the room left over: 65536 minus a remaining 5536 makes 60000
        // bytes to pass on. The view points into the reused piece, so a sink must copy what it
        // wants to keep. The last piece can be empty.
        sink.append(std::string_view(piece.data(), piece.size() - parser.get().body().size));
    }
}

asio::awaitable<void> connect(beast::tcp_stream& socket, const Origin& origin, const HttpLimits& limits,
                              const Deadline& deadline) {
    const detail::ConnectLabels labels{about("адрес", origin), about("соединение с", origin)};
    co_await detail::connectSocket(socket, origin, deadline.phase(limits.connect), labels);
}

asio::awaitable<void> sendPlain(const Origin& origin, http::request<http::string_body>& message,
                                const HttpLimits& limits, const Deadline& deadline, BodySink& sink,
                                HttpResponse& response) {
    beast::tcp_stream socket(co_await asio::this_coro::executor);
    co_await connect(socket, origin, limits, deadline);
    // Without TLS the stream and the socket that carries the timeouts are the same object.
    co_await exchange(socket, socket, origin, message, limits, deadline, sink, response);
}

asio::awaitable<void> sendTls(const Origin& origin, http::request<http::string_body>& message,
                              const HttpLimits& limits, const Deadline& deadline, BodySink& sink,
                              HttpResponse& response) {
    beast::ssl_stream<beast::tcp_stream> stream(co_await asio::this_coro::executor, clientTlsContext());
    // Done before connecting, so a host name that TLS refuses fails without any network traffic.
    detail::prepareTls(stream, origin.host);
    // Timeouts belong to the TCP layer beneath TLS, hence exchange receives this reference next to
    // the stream.
    auto& socket = beast::get_lowest_layer(stream);
    co_await connect(socket, origin, limits, deadline);
    // The handshake gets a fresh connect limit of its own, still capped by the overall deadline.
    socket.expires_at(deadline.phase(limits.connect));
    auto [tlsError] = co_await stream.async_handshake(asio::ssl::stream_base::client, kTuple);
    if (tlsError) throw NetError(describe(origin, "TLS с", tlsError));
    co_await exchange(stream, socket, origin, message, limits, deadline, sink, response);
}

}  // namespace

// A URL without a scheme is rejected by the same check as a foreign one.
Origin originOf(boost::urls::url_view base) {
    const auto scheme = base.scheme_id();
    if (scheme != boost::urls::scheme::http && scheme != boost::urls::scheme::https)
        throw NetError("адрес API должен быть http или https: " + maskedUrl(base.buffer()));
    if (base.host().empty()) throw NetError("в адресе API нет хоста");
    return detail::originOfUrl(base, scheme == boost::urls::scheme::https);
}

// Origin, request and limits are taken by value so that they live in the coroutine across its
// suspensions. The sink is only pointed to and must outlive the whole operation.
asio::awaitable<HttpResponse> sendHttp(Origin origin, HttpRequest request, HttpLimits limits, BodySink* sink) {
    const Deadline deadline(limits);
    auto message = buildRequest(origin, request);
    HttpResponse response;
    StringSink ownBody(response.body);
    // When the caller supplies a sink, the body of the returned response stays empty.
    BodySink& target = sink ? *sink : ownBody;
    if (origin.tls) {
        co_await sendTls(origin, message, limits, deadline, target, response);
    } else {
        co_await sendPlain(origin, message, limits, deadline, target, response);
    }
    co_return response;
}

}  // namespace quorvel::net
