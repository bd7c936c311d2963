#pragma once

#include "quorvel_mcp/api_body.hpp"
#include "quorvel_mcp/net/http_client.hpp"
#include "quorvel_mcp/token_source.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::mcp {

// What the canvas API answered: the status, and the body as JSON when it is
// JSON, as a JSON text when it is some other text, none when empty.
struct ApiResponse {
    int status = 0;
    std::optional<boost::json::value> body;

    // The body as it reads inside a message ("null" when empty).
    std::string bodyText() const;
};

// Every request to the canvas API goes through here: a bearer token from the
// token source, and one repeat after a 401 when a new token can be traded.
class QuorvelApi {
public:
    QuorvelApi(net::Origin origin, TokenSource& tokens, net::HttpLimits limits = {});
    virtual ~QuorvelApi() = default;

    // Fails only on network or token failures, never because of a status.
    // The answer's tree is made as `tree` says, when given.
    // Virtual so that the fuzz targets can answer from memory, without a network.
    virtual boost::asio::awaitable<ApiResponse> call(std::string_view method, std::string path,
                                                   const boost::json::value* body = nullptr,
                                                   const TreeOptions* tree = nullptr);

    // A GET whose answer comes exactly as it came, body as text.
    boost::asio::awaitable<net::HttpResponse> getRaw(std::string path);
    // The same with the body handed to `sink` piece by piece as it arrives;
    // the answer carries the status and content type only.
    // Virtual so that the fuzz targets can answer from memory, without a network.
    virtual boost::asio::awaitable<net::HttpResponse> getInto(std::string path, net::BodySink& sink);

    TokenSource& tokens() { return tokens_; }

private:
    // One request, repeated once with a new token after a 401 where one can be had.
    // Both yield the answer's status and content type; its body went to the sink.
    boost::asio::awaitable<net::HttpResponse> send(std::string_view method, const std::string& path,
                                                   const std::string* body, net::BodySink& sink);
    boost::asio::awaitable<net::HttpResponse> sendOnce(std::string_view method, const std::string& path,
                                                       const std::string* body, net::BodySink& sink);

    net::Origin origin_;
    TokenSource& tokens_;
    net::HttpLimits limits_;
};

}  // namespace quorvel::mcp
