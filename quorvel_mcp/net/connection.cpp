/*
 * Turns a URL into an origin, an origin into a connected socket, and failures into NetError texts.
 * originOfUrl fixes the form the rest relies on: a host without brackets and a port that is never
 * empty, so connectSocket can hand both to the resolver and hostHeader only has to restore
 * brackets and drop a default port. For TLS, prepareTls works on the stream that wraps the socket
 * and has to run before the handshake.
 */
#include "quorvel_mcp/net/connection.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/core/error.hpp>

namespace quorvel::net::detail {

namespace asio = boost::asio;

std::string errorText(std::string_view what, const boost::system::error_code& ec) {
    return std::string(what) + ": " + (ec == boost::beast::error::timeout ? std::string("time-out") : ec.message());
}

Origin originOfUrl(boost::urls::url_view url, bool tls) {
    Origin origin;
    origin.tls = tls;
    origin.host = url.host_type() == boost::urls::host_type::ipv6 ? std::string(url.encoded_host_address())
                                                                  : std::string(url.host());
    origin.port = url.has_port() && !url.port().empty() ? std::string(url.port()) : (tls ? "443" : "80");
    return origin;
}

std::string hostHeader(const Origin& origin) {
    // An IPv6 literal keeps its brackets in the header, or its colons would
    // read as a port.
    const bool ipv6 = origin.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + origin.host + "]" : origin.host;
    const bool defaultPort = origin.port == (origin.tls ? "443" : "80");
    // With TLS, host "::1" and port "8443" give "[::1]:8443", while port "443" gives just "[::1]".
    return defaultPort ? host : host + ":" + origin.port;
}

asio::awaitable<void> connectSocket(boost::beast::tcp_stream& socket, const Origin& origin,
                                    std::chrono::steady_clock::time_point deadline, const ConnectLabels& labels) {
    asio::ip::tcp::resolver resolver(co_await asio::this_coro::executor);
    auto [resolveError, endpoints] = co_await resolver.async_resolve(origin.host, origin.port, kTuple);
    if (resolveError) throw NetError(errorText(labels.resolve, resolveError));
    socket.expires_at(deadline);
    auto [connectError, endpoint] = co_await socket.async_connect(endpoints, kTuple);
    if (connectError) throw NetError(errorText(labels.connect, connectError));
}

void prepareTls(boost::beast::ssl_stream<boost::beast::tcp_stream>& stream, const std::string& host) {
    // The name travels in the first handshake message, so setting it later would have no effect on
    // the certificate the server picks.
    if (!SSL_set_tlsext_host_name(stream.native_handle(), host.c_str()))
        throw NetError("TLS: имя хоста " + host + " не принято");
    stream.set_verify_callback(asio::ssl::host_name_verification(host));
}

}  // namespace quorvel::net::detail
