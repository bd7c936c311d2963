/*
 * Signs a device in by asking the server for a grant, showing the user a link and a code, and
 * polling until a token comes, which is then saved to a file. The helpers judge an answer by its
 * HTTP status and JSON members, and a refusal leaves as an exception carrying that status.
 */
#include "quorvel_mcp/device_login.hpp"

#include "quorvel_mcp/login/form_post.hpp"
#include "quorvel_mcp/login/poll_timing.hpp"
#include "quorvel_mcp/login/token_file.hpp"
#include "quorvel_mcp/stdio/error_log.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <optional>
#include <stdexcept>

namespace quorvel::mcp {
namespace {

namespace asio = boost::asio;
namespace bj = boost::json;
using Clock = std::chrono::steady_clock;

// What the user needs to approve this device, and what the polls send back.
struct DeviceGrant {
    std::string deviceCode;
    std::string userCode;
    std::string verifyUrl;
};

std::optional<std::string> textAt(const bj::object& object, std::string_view key) {
    const bj::value* value = object.if_contains(key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(value->get_string());
}

// A login answer's body is always an object: postForm refuses anything else.
const bj::object& bodyOf(const ApiResponse& reply) { return reply.body->get_object(); }

// Needs both status 200 and a boolean true: an "ok" of 1 or "true" does not count.
bool isOk(const ApiResponse& reply) {
    const bj::value* ok = bodyOf(reply).if_contains("ok");
    return reply.status == 200 && ok && ok->is_bool() && ok->get_bool();
}

DeviceGrant grantOf(const ApiResponse& reply) {
    auto deviceCode = textAt(bodyOf(reply), "device_code");
    auto userCode = textAt(bodyOf(reply), "user_code");
    auto verifyUrl = textAt(bodyOf(reply), "verify_url");
    // All three texts must be present before the optionals are dereferenced below.
    if (!isOk(reply) || !deviceCode || !userCode || !verifyUrl)
        throw std::runtime_error("Could not start device login (HTTP " + std::to_string(reply.status) + ").");
    return DeviceGrant{std::move(*deviceCode), std::move(*userCode), std::move(*verifyUrl)};
}

// An empty token counts as none; since such a reply has status 200, isPending rejects it too and
// awaitApproval throws instead of polling on.
std::optional<std::string> approvedToken(const ApiResponse& reply) {
    if (!isOk(reply)) return std::nullopt;
    auto token = textAt(bodyOf(reply), "token");
    if (!token || token->empty()) return std::nullopt;
    return token;
}

bool isPending(const ApiResponse& reply) { return reply.status == 202 && textAt(bodyOf(reply), "status") == "pending"; }

// Polls at once and then once per interval until the server hands out the
// token, refuses, or the expiry time has passed.
asio::awaitable<std::string> awaitApproval(const net::Origin& origin, const DeviceGrant& grant, PollTiming timing) {
    const Clock::time_point deadline = Clock::now() + timing.expiry;
    asio::steady_timer pause(co_await asio::this_coro::executor);
    for (;;) {
        // Checked before each poll, not during the pause: with an expiry of 12 s, an interval of 5
        // s and instant answers, polls go out at 0, 5 and 10 s and the error comes at 15 s.
        if (Clock::now() >= deadline) throw std::runtime_error("Device login expired. Run --login again.");
        // Arguments are named first: g++ 12 mis-compiles temporaries among
        // the arguments of a co_awaited call.
        const FormFields fields = {{"device_code", grant.deviceCode}};
        std::string path = "/app/token";
        const ApiResponse reply = co_await postForm(origin, std::move(path), fields);
        if (auto token = approvedToken(reply)) co_return std::move(*token);
        if (!isPending(reply)) {
            throw std::runtime_error("Device login was not approved or has expired (HTTP " + std::to_string(reply.status) +
                                     ").");
        }
        // Counted from the arrival of the answer, so a slow server stretches the gap and two polls
        // never overlap.
        pause.expires_after(timing.interval);
        co_await pause.async_wait(asio::use_awaitable);
    }
}

}  // namespace

// The body starts only when awaited, so the text behind baseUrl must live until then; tokenFile is
// held by value because it is needed after the suspensions.
asio::awaitable<void> loginMcp(boost::urls::url_view baseUrl, std::string tokenFile) {
    const net::Origin origin = net::originOf(baseUrl);
    const FormFields fields = {{"device_name", "QUORVEL MCP"}};
    std::string path = "/app/device";
    const ApiResponse start = co_await postForm(origin, std::move(path), fields);
    const DeviceGrant grant = grantOf(start);
    logLine("Open " + grant.verifyUrl + " and approve code: " + grant.userCode);
    const PollTiming timing = pollTimingOf(bodyOf(start));
    const std::string token = co_await awaitApproval(origin, grant, timing);
    // Reached only with an approved, non-empty token, so a login that fails earlier does not touch
    // the file.
    const std::filesystem::path saved = saveTokenFile(tokenFile, token);
    logLine("MCP login saved to " + saved.string());
}

}  // namespace quorvel::mcp
