/*
 * Supplies the bearer token through get(), whose path is chosen by which factory built the object.
 * Without an application token it hands back the stored workspace token, possibly none. With one,
 * it serves the cached token while that is fresh, and otherwise sends the application token to the
 * server and caches the answer. invalidate() drops the cached token, which forces the next get()
 * to exchange again.
 */
#include "quorvel_mcp/token_source.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_mcp/mcp_error.hpp"

#include <chrono>
#include <cmath>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

constexpr std::int64_t kRenewBeforeSeconds = 60;
constexpr std::int64_t kDefaultLifetimeSeconds = 3600;

std::int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Yields none for a missing or non-numeric value, so the caller can pick a default. Fractions are
// cut towards zero (12.9 gives 12), and unsigned values above INT64_MAX are capped instead of
// wrapping to negative.
std::optional<std::int64_t> wholeSeconds(const bj::value* value) {
    if (!value) return std::nullopt;
    if (value->is_int64()) return value->get_int64();
    if (value->is_uint64()) return static_cast<std::int64_t>(std::min<std::uint64_t>(value->get_uint64(), INT64_MAX));
    if (value->is_double() && std::isfinite(value->get_double())) return static_cast<std::int64_t>(value->get_double());
    return std::nullopt;
}

}  // namespace

TokenSource TokenSource::fixed(std::optional<std::string> workspaceToken) {
    TokenSource source;
    source.workspaceToken_ = std::move(workspaceToken);
    return source;
}

TokenSource TokenSource::exchange(net::Origin origin, std::string appToken) {
    TokenSource source;
    source.origin_ = std::move(origin);
    source.appToken_ = std::move(appToken);
    return source;
}

boost::asio::awaitable<std::optional<std::string>> TokenSource::get() {
    if (!appToken_) co_return workspaceToken_;
    const std::int64_t now = nowSeconds();
    // With expiresAt_ at 1000 the cached token is served up to 939; from 940 on a new one is
    // fetched. A token living 60 seconds or less is therefore exchanged on every call.
    if (cachedToken_ && now < expiresAt_ - kRenewBeforeSeconds) co_return cachedToken_;

    const net::HttpResponse answer = co_await exchangeToken();
    bj::value parsed;
    const bool isJson = json::tryParseJson(answer.body, parsed);
    const bj::object* object = isJson ? parsed.if_object() : nullptr;
    const bj::value* token = object ? object->if_contains("token") : nullptr;
    // A failed exchange throws before adopt(), leaving the cached token and its expiry as they
    // were.
    if (answer.status != 200 || !token || !token->is_string()) {
        throw StateError("вход не удался: /auth/ws-token → " + std::to_string(answer.status) +
                         " (токен приложения отозван? выпустите новый: user token <логин>)");
    }
    const auto expiresAt = wholeSeconds(object->if_contains("expires_at"));
    // The default lifetime counts from the time read before the request, so a slow answer cannot
    // stretch it.
    adopt(std::string(token->get_string()), expiresAt.value_or(now + kDefaultLifetimeSeconds));
    co_return cachedToken_;
}

void TokenSource::adopt(std::string token, std::int64_t expiresAt) {
    cachedToken_ = std::move(token);
    expiresAt_ = expiresAt;
}

boost::asio::awaitable<net::HttpResponse> TokenSource::exchangeToken() {
    net::HttpRequest request;
    request.method = "GET";
    request.target = api_paths::wsToken();
    // Needs both appToken_ and origin_; exchange() sets them together, and get() returns earlier
    // when there is no application token.
    request.headers.emplace_back("authorization", "Bearer " + *appToken_);
    co_return co_await net::sendHttp(*origin_, std::move(request));
}

}  // namespace quorvel::mcp
