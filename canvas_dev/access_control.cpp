/*
 * Decides whether a request may use the API and issues the tokens that let it. An application
 * token, configured or handed out by issueAppToken, goes through exchange and comes back as a
 * workspace token with an expiry; admits looks at workspace tokens only, so the exchange has to
 * come first. Issued and login tokens live in two lists guarded by one mutex, while the options
 * stay unchanged after construction and are read without it.
 */
#include "canvas_dev/access_control.hpp"

#include "canvas_dev/random_text.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace quorvel::canvas_dev {
namespace {

using Digest = std::array<unsigned char, 32>;

Digest sha256(std::string_view text) {
    Digest digest{};
    if (EVP_Digest(text.data(), text.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool matchesConfigured(const std::optional<std::string>& configured, std::string_view presented) {
    return configured && sameSecret(*configured, presented);
}

}  // namespace

std::optional<std::string_view> bearerToken(std::string_view authorization) {
    // The scheme with its space is 7 characters, so a header of 7 or fewer carries no token and is
    // refused. The result is a view into the argument, which must outlive it.
    constexpr std::string_view kScheme = "bearer ";
    if (authorization.size() <= kScheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = authorization[i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kScheme[i]) return std::nullopt;
    }
    return authorization.substr(kScheme.size());
}

// Comparing digests keeps both the contents and the length of the secret out
// of the timing.
bool sameSecret(std::string_view a, std::string_view b) {
    const Digest da = sha256(a);
    const Digest db = sha256(b);
    return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0;
}

AccessControl::AccessControl(AccessOptions options) : options_(std::move(options)) {}

bool AccessControl::isOpen() const { return !options_.appToken && !options_.workspaceToken; }

bool AccessControl::admits(const std::optional<std::string>& authorization) {
    if (isOpen()) return true;
    const auto token = authorization ? bearerToken(*authorization) : std::nullopt;
    if (!token) return false;
    if (matchesConfigured(options_.workspaceToken, *token)) return true;
    const std::lock_guard lock(mutex_);
    dropExpired(nowSeconds());
    bool found = false;
    // No early exit on a match, so the time does not tell which entry matched.
    for (const auto& issued : issued_) found |= sameSecret(issued.token, *token);
    return found;
}

std::optional<IssuedToken> AccessControl::exchange(const std::optional<std::string>& authorization) {
    if (!isOpen()) {
        const auto token = authorization ? bearerToken(*authorization) : std::nullopt;
        // isAppToken locks the mutex itself and std::mutex is not recursive, so this check must
        // stay ahead of the lock taken below.
        if (!token || !isAppToken(*token)) return std::nullopt;
    }
    const std::int64_t now = nowSeconds();
    IssuedToken issued{randomHex(32), now + options_.tokenTtl.count()};
    const std::lock_guard lock(mutex_);
    dropExpired(now);
    issued_.push_back(issued);
    return issued;
}

std::string AccessControl::issueAppToken() {
    if (options_.appToken) return *options_.appToken;
    std::string token = randomHex(32);
    const std::lock_guard lock(mutex_);
    loginTokens_.push_back(token);
    return token;
}

bool AccessControl::isAppToken(std::string_view presented) {
    if (matchesConfigured(options_.appToken, presented)) return true;
    const std::lock_guard lock(mutex_);
    bool found = false;
    for (const auto& token : loginTokens_) found |= sameSecret(token, presented);
    return found;
}

// A token is valid while now < expiresAt, the same rule clients apply.
void AccessControl::dropExpired(std::int64_t now) {
    // The caller must hold the mutex. With a lifetime of 3600, a token issued at 1000 expires at
    // 4600: it is kept at 4599 and erased at 4600.
    std::erase_if(issued_, [now](const IssuedToken& issued) { return issued.expiresAt <= now; });
}

}  // namespace quorvel::canvas_dev
