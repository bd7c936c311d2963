#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/url/url_view.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::net {

// A network failure (refused, reset, timed out, bad TLS, oversized or
// undecodable answer), described in one line.
class NetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where requests go: scheme, host and port of a base URL.
struct Origin {
    bool tls = false;
    std::string host;
    std::string port;
};

// Throws NetError for a URL that is not http or https or has no host.
Origin originOf(boost::urls::url_view base);

struct HttpRequest {
    std::string method;  // "GET" or "POST"
    std::string target;  // path and query, already percent-encoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
};

// An answer: its status and content type, and its body unless a sink took it.
struct HttpResponse {
    int status = 0;
    std::string contentType;
    std::string body;
};

struct HttpLimits {
    std::chrono::steady_clock::duration connect = std::chrono::seconds(10);
    std::chrono::steady_clock::duration head = std::chrono::seconds(60);  // until the status line and headers
    std::chrono::steady_clock::duration body = std::chrono::seconds(60);  // after the headers
    std::chrono::steady_clock::duration total = std::chrono::seconds(60);  // the whole answer
    std::size_t maxBody = std::size_t{512} << 20;
};

// Takes an answer's body piece by piece as it arrives, so that a large body
// can be consumed without ever being held whole.
class BodySink {
public:
    virtual ~BodySink() = default;
    // Once, when the status line and the headers are in.
    virtual void begin(int status, std::string_view contentType, std::optional<std::uint64_t> contentLength) = 0;
    virtual void append(std::string_view piece) = 0;
};

// One request on a connection of its own. Redirects are not followed: the
// status comes back as it is. TLS verifies the certificate chain against the
// system store and the host name. With a sink, the body goes there and the
// response's own body stays empty.
boost::asio::awaitable<HttpResponse> sendHttp(Origin origin, HttpRequest request, HttpLimits limits = {},
                                              BodySink* sink = nullptr);

}  // namespace quorvel::net
