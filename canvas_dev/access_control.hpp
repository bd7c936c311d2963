#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

struct AccessOptions {
    std::optional<std::string> appToken{};        // traded at the token exchange
    std::optional<std::string> workspaceToken{};  // accepted as it is, never expires
    std::chrono::seconds tokenTtl{3600};          // life of an exchanged token
};

struct IssuedToken {
    std::string token;
    std::int64_t expiresAt = 0;  // seconds since the Unix epoch
};

// Who may call the API. With neither token configured everything is open;
// otherwise every endpoint but the exchange and the device login needs
// "Bearer <workspace token>", the fixed one or one issued by the exchange and
// not yet expired. The exchange takes the configured application token and
// every one handed out by a device login.
// Tokens are compared in constant time.
class AccessControl {
public:
    explicit AccessControl(AccessOptions options);

    bool isOpen() const;
    bool admits(const std::optional<std::string>& authorization);

    // A fresh workspace token when the header carries the application token
    // (on an open server, for anyone); empty otherwise.
    std::optional<IssuedToken> exchange(const std::optional<std::string>& authorization);

    // The application token for an approved device login: the configured
    // one, or else a fresh one that the exchange accepts from now on.
    std::string issueAppToken();

private:
    bool isAppToken(std::string_view presented);
    void dropExpired(std::int64_t now);

    AccessOptions options_;
    std::mutex mutex_;
    std::vector<IssuedToken> issued_;
    std::vector<std::string> loginTokens_;
};

// The credentials of "Bearer <token>" (scheme case-insensitive); empty for
// any other header.
std::optional<std::string_view> bearerToken(std::string_view authorization);

// Equal texts, in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace quorvel::canvas_dev
