#pragma once

// One HTTP connection of --http, over any Beast stream: requests read under
// deadlines, checked by the request guard, answered by the MCP endpoint,
// one after the other while the client keeps the connection. Included by
// the listener and by the fuzz target only: it carries Beast.

#include "quorvel_mcp/http/mcp_endpoint.hpp"
#include "quorvel_mcp/http/request_guard.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace quorvel::mcp::http {

// How long each step may take; a client slower than this, or gone, loses
// its connection and nobody else waits for it.
struct ConnectionLimits {
    std::chrono::steady_clock::duration head = std::chrono::seconds(10);   // from idle to the end of the headers
    std::chrono::steady_clock::duration body = std::chrono::seconds(30);   // the body
    std::chrono::steady_clock::duration write = std::chrono::seconds(30);  // each write
    std::chrono::steady_clock::duration keepAlive = std::chrono::seconds(15);  // quiet time on an event stream
    std::size_t maxBody = std::size_t{4} << 20;
};

namespace detail {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
inline constexpr auto kTuple = boost::asio::as_tuple(boost::asio::use_awaitable);

template <typename Stream>
void setDeadline(Stream& stream, std::chrono::steady_clock::duration limit) {
    if constexpr (requires { stream.expires_after(limit); }) stream.expires_after(limit);
}

inline std::optional<std::string_view> headerOf(const bhttp::request<bhttp::string_body>& request,
                                                std::string_view name) {
    const auto found = request.find(name);
    if (found == request.end()) return std::nullopt;
    return std::string_view(found->value().data(), found->value().size());
}

inline RequestHead requestHeadOf(const bhttp::request<bhttp::string_body>& request) {
    return RequestHead{
        .method = std::string_view(request.method_string().data(), request.method_string().size()),
        .target = std::string_view(request.target().data(), request.target().size()),
        .host = headerOf(request, "Host").value_or(""),
        .origin = headerOf(request, "Origin"),
        .authorization = headerOf(request, "Authorization"),
        .contentType = headerOf(request, "Content-Type").value_or(""),
        .accept = headerOf(request, "Accept").value_or(""),
    };
}

inline McpHeaders mcpHeadersOf(const bhttp::request<bhttp::string_body>& request) {
    return McpHeaders{
        .method = std::string_view(request.method_string().data(), request.method_string().size()),
        .sessionId = headerOf(request, "Mcp-Session-Id"),
        .protocolVersion = headerOf(request, "MCP-Protocol-Version"),
        .mcpMethod = headerOf(request, "Mcp-Method"),
        .mcpName = headerOf(request, "Mcp-Name"),
    };
}

inline bhttp::response<bhttp::string_body> responseOf(const HttpAnswer& answer, bool keepAlive) {
    bhttp::response<bhttp::string_body> response(static_cast<bhttp::status>(answer.status), 11);
    for (const auto& [name, value] : answer.headers) response.set(name, value);
    if (!answer.body.empty()) {
        response.set(bhttp::field::content_type, "application/json");
        response.body() = answer.body;
    }
    response.keep_alive(keepAlive);
    response.prepare_payload();
    return response;
}

inline HttpAnswer refusalAnswer(const Refusal& refusal) {
    HttpAnswer answer{refusal.status, {}, {}, nullptr};
    answer.body = "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32600,\"message\":\"" + refusal.reason + "\"}}";
    if (refusal.status == 401) answer.headers.emplace_back("WWW-Authenticate", "Bearer");
    if (refusal.status == 405) answer.headers.emplace_back("Allow", "POST, GET, DELETE");
    return answer;
}

// Writes an event stream's head and then its events until either side ends
// it. The end of the answer is the end of the connection.
template <typename Stream>
boost::asio::awaitable<void> writeEvents(Stream& stream, const HttpAnswer& answer, const ConnectionLimits& limits) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
                       "X-Accel-Buffering: no\r\nConnection: close\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    EventStream& events = *answer.events;
    std::optional<std::string> piece = std::move(head);
    while (piece) {
        // A quiet stream gets a comment now and then, which also finds a
        // client that went away.
        if (piece->empty()) *piece = ":\n\n";
        setDeadline(stream, limits.write);
        auto [ec, n] = co_await boost::asio::async_write(stream, boost::asio::buffer(*piece), kTuple);
        if (ec) break;
        piece = co_await events.next(limits.keepAlive);
    }
    events.close();
}

}  // namespace detail

// Serves the requests of one connection until the client closes it, a
// deadline passes, a request cannot be read or an event stream ends.
template <typename Stream>
boost::asio::awaitable<void> serveConnection(Stream& stream, McpEndpoint& endpoint, const GuardPolicy& policy,
                                             const ConnectionLimits& limits) {
    namespace bhttp = detail::bhttp;
    detail::beast::flat_buffer buffer;
    for (;;) {
        bhttp::request_parser<bhttp::string_body> parser;
        parser.header_limit(16 * 1024);
        parser.body_limit(limits.maxBody);
        detail::setDeadline(stream, limits.head);
        auto [headError, headSize] = co_await bhttp::async_read_header(stream, buffer, parser, detail::kTuple);
        // A Content-Length over the limit is found with the head.
        const bool tooLarge = headError == bhttp::error::body_limit;
        if (headError && !tooLarge) co_return;
        const RequestHead head = detail::requestHeadOf(parser.get());
        HttpAnswer answer;
        bool readable = true;
        if (tooLarge) {
            answer = detail::refusalAnswer(Refusal{413, "the body is too large"});
            readable = false;
        } else if (std::optional<Refusal> refusal = refusalOf(head, policy)) {
            answer = detail::refusalAnswer(*refusal);
            readable = false;
        } else {
            detail::setDeadline(stream, limits.body);
            auto [bodyError, bodySize] = co_await bhttp::async_read(stream, buffer, parser, detail::kTuple);
            if (bodyError == bhttp::error::body_limit) {
                answer = detail::refusalAnswer(Refusal{413, "the body is too large"});
                readable = false;
            } else if (bodyError) {
                co_return;
            } else {
                const McpHeaders headers = detail::mcpHeadersOf(parser.get());
                const std::string& body = parser.get().body();
                answer = co_await endpoint.answer(headers, body);
            }
        }
        if (answer.events) {
            co_await detail::writeEvents(stream, answer, limits);
            co_return;
        }
        // After a refusal the rest of the request is unread: the connection ends with it.
        const bool keepAlive = readable && parser.get().keep_alive();
        auto response = detail::responseOf(answer, keepAlive);
        detail::setDeadline(stream, limits.write);
        auto [writeError, written] = co_await bhttp::async_write(stream, response, detail::kTuple);
        if (writeError || !keepAlive) co_return;
    }
}

}  // namespace quorvel::mcp::http
