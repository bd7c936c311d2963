#pragma once

#include "quorvel_mcp/net/http_client.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::mcp {

// Hands out the bearer token for canvas API requests and the room. Fixed
// form: the workspace token given at start (possibly none). Exchange form:
// trades the private application token at "/auth/ws-token" for short-lived
// workspace tokens, cached until 60 seconds before they expire.
class TokenSource {
public:
    static TokenSource fixed(std::optional<std::string> workspaceToken);
    static TokenSource exchange(net::Origin origin, std::string appToken);

    boost::asio::awaitable<std::optional<std::string>> get();
    void invalidate() { cachedToken_.reset(); }
    bool hasAppToken() const { return appToken_.has_value(); }

private:
    TokenSource() = default;
    boost::asio::awaitable<net::HttpResponse> exchangeToken();
    void adopt(std::string token, std::int64_t expiresAt);

    std::optional<net::Origin> origin_;
    std::optional<std::string> workspaceToken_;
    std::optional<std::string> appToken_;
    std::optional<std::string> cachedToken_;
    std::int64_t expiresAt_ = 0;
};

}  // namespace quorvel::mcp
