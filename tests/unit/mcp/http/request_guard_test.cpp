// What the request guard of --http lets through, the listen address forms,
// the secret comparison and the mirrored header values.
#include "quorvel_mcp/http/header_value.hpp"
#include "quorvel_mcp/http/listen_address.hpp"
#include "quorvel_mcp/http/request_guard.hpp"

#include <gtest/gtest.h>

using namespace quorvel::mcp::http;

namespace {

RequestHead post() {
    return RequestHead{.method = "POST", .target = "/mcp", .host = "127.0.0.1:8765", .origin = std::nullopt,
                       .authorization = std::nullopt, .contentType = "application/json",
                       .accept = "application/json, text/event-stream"};
}

}  // namespace

// Runs each altered request through refusalOf under one policy and compares the status. Most cases
// change a single field of post(); the GET cases change the method and the accept value together,
// because what must be accepted depends on the method.
TEST(RequestGuard, RefusesEachWayInWithItsStatus) {
    struct Case {
        std::string label;
        RequestHead head;
        int status;  // 0: let through
    };
    // Builds a fresh request per case, so a change made for one row cannot leak into the next.
    const auto with = [](auto change) {
        RequestHead head = post();
        change(head);
        return head;
    };
    const std::vector<Case> cases{
        {"a plain POST", post(), 0},
        {"a query", with([](RequestHead& h) { h.target = "/mcp?x=1"; }), 0},
        {"another path", with([](RequestHead& h) { h.target = "/mcp/"; }), 404},
        {"localhost", with([](RequestHead& h) { h.host = "localhost"; }), 0},
        {"an upper-case host", with([](RequestHead& h) { h.host = "LOCALHOST:1"; }), 0},
        {"IPv6 loopback", with([](RequestHead& h) { h.host = "[::1]:8765"; }), 0},
        {"127/8", with([](RequestHead& h) { h.host = "127.1.2.3"; }), 0},
        {"a name that starts like loopback", with([](RequestHead& h) { h.host = "127.0.0.1.nip.io"; }), 403},
        {"a foreign host", with([](RequestHead& h) { h.host = "evil.example.com:8765"; }), 403},
        {"no host", with([](RequestHead& h) { h.host = ""; }), 403},
        {"a local origin", with([](RequestHead& h) { h.origin = "http://localhost:3000"; }), 0},
        {"a foreign origin", with([](RequestHead& h) { h.origin = "https://evil.example.com"; }), 403},
        {"origin null", with([](RequestHead& h) { h.origin = "null"; }), 403},
        {"another method", with([](RequestHead& h) { h.method = "PATCH"; }), 405},
        {"text body", with([](RequestHead& h) { h.contentType = "text/plain"; }), 415},
        {"JSON with a charset", with([](RequestHead& h) { h.contentType = "application/json; charset=utf-8"; }), 0},
        {"no event streams accepted", with([](RequestHead& h) { h.accept = "application/json"; }), 406},
        {"anything accepted", with([](RequestHead& h) { h.accept = "*/*"; }), 0},
        {"GET of a stream", with([](RequestHead& h) { h.method = "GET"; h.accept = "text/event-stream"; }), 0},
        {"GET without streams", with([](RequestHead& h) { h.method = "GET"; h.accept = "application/json"; }), 406},
    };
    // With no token in the policy, the missing authorization of post() is not a reason for a 401.
    const GuardPolicy policy{"127.0.0.1", std::nullopt};
    for (const Case& c : cases) {
        const auto refusal = refusalOf(c.head, policy);
        // An empty refusal counts as 0, the table's mark for a request that is let through.
        EXPECT_EQ(refusal ? refusal->status : 0, c.status) << c.label;
    }
}

// The policy's host is not a loopback address, so the 0 rows also prove that a request may name
// the very address the server is bound to.
TEST(RequestGuard, AConfiguredTokenIsNeededAndTheBoundHostAllowed) {
    const GuardPolicy policy{"192.0.2.7", std::string("s3cret")};
    // The scheme matches in either case, but the token has to match to the last character: one
    // letter less or one trailing space is a 401, as are another scheme, an empty token and no
    // header.
    const std::vector<std::pair<std::optional<std::string_view>, int>> cases{
        {std::nullopt, 401}, {"Bearer s3cret", 0}, {"bearer s3cret", 0}, {"Bearer s3cre", 401},
        {"Bearer s3cret ", 401}, {"Basic s3cret", 401}, {"Bearer ", 401},
    };
    for (const auto& [authorization, status] : cases) {
        RequestHead head = post();
        head.host = "192.0.2.7:8765";
        head.authorization = authorization;
        const auto refusal = refusalOf(head, policy);
        EXPECT_EQ(refusal ? refusal->status : 0, status) << authorization.value_or("(none)");
    }
}

// Equality covers length and case: a prefix, a longer string, a changed last letter, the empty
// string and the upper-case form all differ from "abc", while two empty secrets are equal.
TEST(RequestGuard, SecretsCompareWhole) {
    EXPECT_TRUE(sameSecret("abc", "abc"));
    EXPECT_TRUE(sameSecret("", ""));
    for (const char* other : {"ab", "abcd", "abd", "", "ABC"}) EXPECT_FALSE(sameSecret(other, "abc")) << other;
}

TEST(ListenAddress, ReadsPortOrHostAndPort) {
    struct Case {
        std::string text;
        std::optional<std::pair<std::string, unsigned short>> address;
    };
    const std::vector<Case> cases{
        {"8765", std::pair<std::string, unsigned short>{"127.0.0.1", 8765}},
        {"0", std::pair<std::string, unsigned short>{"127.0.0.1", 0}},
        {"localhost:80", std::pair<std::string, unsigned short>{"localhost", 80}},
        {"0.0.0.0:65535", std::pair<std::string, unsigned short>{"0.0.0.0", 65535}},
        {"[::1]:9", std::pair<std::string, unsigned short>{"::1", 9}},
        {"65536", std::nullopt}, {"", std::nullopt}, {":80", std::nullopt}, {"::1:80", std::nullopt},
        {"host:", std::nullopt}, {"80x", std::nullopt}, {"[::1]", std::nullopt}, {"-1", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = parseListenAddress(c.text);
        // Has to stop the test on a mismatch, since the comparison below dereferences the expected
        // address whenever parsing succeeded.
        ASSERT_EQ(parsed.has_value(), c.address.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(std::pair(parsed->host, parsed->port), *c.address) << c.text;
        }
    }
    // The whole 127/8 block counts as loopback, not just 127.0.0.1.
    for (const char* host : {"localhost", "127.0.0.1", "127.255.0.9", "::1"}) EXPECT_TRUE(isLoopbackHost(host)) << host;
    for (const char* host : {"0.0.0.0", "192.168.1.2", "::", "127.0.0.1.nip.io", ""}) EXPECT_FALSE(isLoopbackHost(host)) << host;
}

// A value is decoded when it has both the "=?base64?" opening and the "?=" ending; anything else
// comes back unchanged.
TEST(MirroredHeaderValue, DecodesTheBase64FormOnly) {
    EXPECT_EQ(mirroredHeaderValue("get_scene"), "get_scene");
    EXPECT_EQ(mirroredHeaderValue("=?base64?cXVvcnZlbDovL2RlbW8=?="), "quorvel://demo");
    EXPECT_EQ(mirroredHeaderValue("=?base64?0L/RgNC40LLQtdGC?="), "привет");
    // Both markers are there but the content is not base64, so the result is empty rather than the
    // raw text.
    EXPECT_EQ(mirroredHeaderValue("=?base64?!!?="), std::nullopt);
    // The ending is missing, so this is an ordinary value and not a decoding error.
    EXPECT_EQ(mirroredHeaderValue("=?base64?"), "=?base64?");
}
