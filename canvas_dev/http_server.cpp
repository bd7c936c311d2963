/*
 * Runs the server as coroutines on one io_context. acceptConnections spawns a serveConnection for
 * each socket, which loops over readRequest and answer until one of them says to close, or hands
 * the stream to serveRoom for good when the request is a WebSocket upgrade. The coroutines share
 * the Services references and take turns on a single thread, so a CanvasApi::handle call, which is
 * not awaited, holds up the other connections while it runs. start and stop own that thread and
 * the Running object the coroutines point into.
 */
#include "canvas_dev/http_server.hpp"

#include "canvas_dev/canvas_api.hpp"
#include "canvas_dev/fault_plan.hpp"
#include "canvas_dev/request_log.hpp"
#include "canvas_dev/room_session.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <stdexcept>
#include <thread>

namespace quorvel::canvas_dev {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
// Makes awaited operations return their error code as a value instead of throwing, so a lost
// connection is an ordinary branch in the code below.
constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

// Whole bundles travel in one request; anything larger is refused with 413.
constexpr std::uint64_t kMaxBodyBytes = std::uint64_t{512} << 20;
// A connection that sends nothing for this long is closed.
constexpr auto kIdleLimit = std::chrono::minutes(5);

struct Services {
    CanvasApi& api;
    FaultPlan& faults;
    RequestLog& log;
    RoomHub& room;
};

ApiRequest toApiRequest(const http::request<http::string_body>& request) {
    ApiRequest converted{.method = std::string(request.method_string()), .target = std::string(request.target()), .body = request.body()};
    // Without the header, authorization keeps its default value.
    if (const auto found = request.find(http::field::authorization); found != request.end()) converted.authorization = std::string(found->value());
    return converted;
}

ApiResponse responseFor(const Fault& fault) {
    switch (fault.kind) {
        case Fault::Kind::NotJson:
            return ApiResponse{.status = 200, .contentType = "text/plain; charset=utf-8", .body = "this is not JSON"};
        // The bytes FF and FE never occur in valid UTF-8, so the body has the shape of JSON but
        // cannot be decoded as text.
        case Fault::Kind::BadUtf8:
            return ApiResponse{.status = 200, .body = "{\"name\":\"\xFF\xFE\"}"};
        default:
            return ApiResponse{.status = fault.status, .contentType = fault.contentType, .body = fault.body};
    }
}

// Moves the body out of response, so the caller must not use it again. Returns false when the
// write fails.
asio::awaitable<bool> send(beast::tcp_stream& stream, ApiResponse& response, bool keepAlive) {
    http::response<http::string_body> message{static_cast<http::status>(response.status), 11};
    message.set(http::field::server, "quorvel-canvas-dev");
    message.set(http::field::content_type, response.contentType);
    message.body() = std::move(response.body);
    message.keep_alive(keepAlive);
    // Must follow the body and keep-alive settings, because it derives the Content-Length from the
    // finished body.
    message.prepare_payload();
    const auto [ec, written] = co_await http::async_write(stream, message, kTuple);
    co_return !ec;
}

// Announces more bytes than it sends, so the client sees the stream end
// inside the body.
asio::awaitable<void> sendTruncated(beast::tcp_stream& stream) {
    // The body here is 8 of the 64 announced bytes. It is written raw because prepare_payload
    // would announce the true length, and the caller has to close the connection afterwards for
    // the client to notice the end.
    static constexpr std::string_view kPartial =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 64\r\nConnection: close\r\n\r\n{\"ok\":tr";
    co_await asio::async_write(stream, asio::buffer(kPartial), kTuple);
}

// Reads one request. Answers "100 Continue" when the client waits for it
// (curl does for larger bodies) and 413 for an oversized body.
asio::awaitable<std::optional<http::request<http::string_body>>> readRequest(beast::tcp_stream& stream, beast::flat_buffer& buffer) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(kMaxBodyBytes);
    // One deadline covers the header and the body, as it is not renewed between the two reads.
    stream.expires_after(kIdleLimit);
    auto [headerError, headerBytes] = co_await http::async_read_header(stream, buffer, parser, kTuple);
    if (headerError) co_return std::nullopt;
    // Has to come before the body is read: a client that sent this header may hold the body back
    // until it gets the interim answer.
    if (beast::iequals(parser.get()[http::field::expect], "100-continue")) {
        http::response<http::empty_body> proceed{http::status::continue_, 11};
        co_await http::async_write(stream, proceed, kTuple);
    }
    auto [bodyError, bodyBytes] = co_await http::async_read(stream, buffer, parser, kTuple);
    if (bodyError == http::error::body_limit) {
        ApiResponse tooLarge = errorResponse(413, "request body too large");
        co_await send(stream, tooLarge, false);
        co_return std::nullopt;
    }
    if (bodyError) co_return std::nullopt;
    // Lifts the deadline so that time spent at a gate or in a delay does not count against the
    // connection.
    stream.expires_never();
    co_return parser.release();
}

bool isRoomUpgrade(const http::request<http::string_body>& request) {
    // The query is cut off before comparing, so "/ws?x=1" matches. Without a "?", find returns
    // npos and substr keeps the whole target.
    const std::string_view target = request.target();
    return beast::websocket::is_upgrade(request) && target.substr(0, target.find('?')) == "/ws";
}

// One request on an open connection; false when the connection is to close.
asio::awaitable<bool> answer(beast::tcp_stream& stream, const http::request<http::string_body>& request, Services& services) {
    const ApiRequest apiRequest = toApiRequest(request);
    // Recorded before any waiting, so a request held at a gate is already in the log.
    services.log.record(apiRequest);
    auto fault = services.faults.take(CanvasApi::routeOf(apiRequest));
    // The gate comes before the checks on kind, so it can hold back a fault of any kind, a dropped
    // connection included.
    if (fault && fault->gate) co_await fault->gate->passed(stream.get_executor());
    if (fault && fault->kind == Fault::Kind::Drop) co_return false;
    if (fault && fault->kind == Fault::Kind::Truncated) {
        co_await sendTruncated(stream);
        co_return false;
    }
    // A delay only postpones the real answer: clearing the fault afterwards sends the request on
    // to the API below.
    if (fault && fault->kind == Fault::Kind::Delay) {
        asio::steady_timer timer(stream.get_executor(), fault->delay);
        co_await timer.async_wait(kTuple);
        fault.reset();
    }
    ApiResponse response = fault ? responseFor(*fault) : services.api.handle(apiRequest);
    const bool keepAlive = request.keep_alive();
    // The connection stays open only if the write succeeded and the client did not ask to close.
    co_return co_await send(stream, response, keepAlive) && keepAlive;
}

asio::awaitable<void> serveConnection(tcp::socket socket, Services& services) {
    beast::tcp_stream stream(std::move(socket));
    // Lives as long as the connection, because a read may already have taken in bytes of the next
    // request.
    beast::flat_buffer buffer;
    for (;;) {
        const auto request = co_await readRequest(stream, buffer);
        if (!request) break;
        if (isRoomUpgrade(*request)) {
            // Upgrades bypass answer, so they are logged here and are not matched against the
            // fault plan.
            services.log.record(toApiRequest(*request));
            co_await serveRoom(std::move(stream), std::move(*request), services.room);
            co_return;
        }
        const bool keepOpen = co_await answer(stream, *request, services);
        if (!keepOpen) break;
    }
    boost::system::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
}

asio::awaitable<void> acceptConnections(tcp::acceptor& acceptor, Services& services) {
    for (;;) {
        auto [ec, socket] = co_await acceptor.async_accept(kTuple);
        // Cancelling or closing the acceptor ends the loop; other errors lead to a retry.
        if (ec == asio::error::operation_aborted) co_return;
        if (ec) {
            // Out of descriptors and the like: pause instead of spinning.
            asio::steady_timer pause(acceptor.get_executor(), std::chrono::milliseconds(50));
            co_await pause.async_wait(kTuple);
            continue;
        }
        // detached discards an exception that escapes serveConnection, so it ends that connection
        // and not the accept loop.
        asio::co_spawn(acceptor.get_executor(), serveConnection(std::move(socket), services), asio::detached);
    }
}

tcp::endpoint resolveEndpoint(asio::io_context& context, const std::string& host, std::uint16_t port) {
    tcp::resolver resolver(context);
    // Blocks the calling thread. The port is passed as digits, so no service name is looked up,
    // and only the first address found is used.
    const auto results = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service);
    if (results.empty()) throw std::runtime_error("cannot resolve " + host);
    return results.begin()->endpoint();
}

}  // namespace

// Declared in this order so that the listener goes before its event loop.
struct HttpServer::Running {
    // Declared first because the acceptor is built from it, and therefore destroyed last.
    asio::io_context context{1};
    tcp::acceptor acceptor{context};
    Services services;
    std::thread thread{};
};

// Only references are kept, so all four objects must outlive the server.
HttpServer::HttpServer(CanvasApi& api, FaultPlan& faults, RequestLog& log, RoomHub& room)
    : api_(api), faults_(faults), log_(log), room_(room) {}

HttpServer::~HttpServer() { stop(); }

void HttpServer::start(const std::string& host, std::uint16_t port) {
    if (running_) throw std::logic_error("the server is already running");
    // Held locally until everything has succeeded: if a step below throws, running_ stays null and
    // start can be called again.
    std::unique_ptr<Running> running(new Running{.services = {api_, faults_, log_, room_}});
    const tcp::endpoint endpoint = resolveEndpoint(running->context, host, port);
    running->acceptor.open(endpoint.protocol());
    running->acceptor.set_option(tcp::acceptor::reuse_address(true));
    running->acceptor.bind(endpoint);
    running->acceptor.listen();
    // Read back after binding, since for port 0 the system picks the number.
    port_ = running->acceptor.local_endpoint().port();
    // Queued before the thread starts, because run() returns at once when the context has no work.
    asio::co_spawn(running->context, acceptConnections(running->acceptor, running->services), asio::detached);
    running->thread = std::thread([context = &running->context] { context->run(); });
    // Moving the pointer leaves the Running object where it is, so the references held by the
    // coroutine and the thread stay valid.
    running_ = std::move(running);
}

void HttpServer::stop() {
    // Makes a second call harmless, such as the destructor's after an explicit stop.
    if (!running_) return;
    running_->context.stop();
    // The thread must be joined before Running is destroyed, since destroying a joinable
    // std::thread terminates the program. For the same reason stop cannot be called from the
    // server's own thread, which cannot join itself.
    running_->thread.join();
    // Dropping the event loop closes the listener and every connection still open.
    running_.reset();
}

}  // namespace quorvel::canvas_dev
