#pragma once

// The steps that HTTP requests and WebSocket connections share: where a URL
// points, resolving and connecting under a deadline, TLS set-up, and the
// text of a failure. Internal to the net layer.

#include "quorvel_mcp/net/http_client.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/url/url_view.hpp>

#include <chrono>
#include <string>
#include <string_view>

namespace quorvel::net::detail {

// The completion token of every asynchronous step: errors come back as
// values, `auto [ec, ...] = co_await op(kTuple);`.
inline constexpr auto kTuple = boost::asio::as_tuple(boost::asio::use_awaitable);

// "what: time-out" when a deadline expired, else "what: " and the system's message.
std::string errorText(std::string_view what, const boost::system::error_code& ec);

// Host and port of a URL: an IPv6 literal without its brackets, and the
// scheme's default port (443 with TLS, else 80) when the URL names none.
Origin originOfUrl(boost::urls::url_view url, bool tls);

// The Host header: the host (an IPv6 literal in brackets), with ":port" only
// when the port is not the default.
std::string hostHeader(const Origin& origin);

// What a failure names: the words for the resolving and the connecting step.
struct ConnectLabels {
    std::string resolve;
    std::string connect;
};

// Resolves the origin and connects the socket, the connection before
// `deadline`. Throws NetError with the label of the step that failed.
boost::asio::awaitable<void> connectSocket(boost::beast::tcp_stream& socket, const Origin& origin,
                                           std::chrono::steady_clock::time_point deadline,
                                           const ConnectLabels& labels);

// Sends the host name (SNI) and checks that the certificate names it; call
// before the TLS handshake. Throws NetError for a host name TLS cannot carry.
void prepareTls(boost::beast::ssl_stream<boost::beast::tcp_stream>& stream, const std::string& host);

}  // namespace quorvel::net::detail
