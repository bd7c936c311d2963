/*
 * Checks how bearer headers are read, how secrets are compared, and how an application token is
 * exchanged for short-lived workspace tokens. The access object is built from up to two tokens and
 * a lifetime; exchange takes the header with the application token, and admits then judges the
 * headers of later requests. With neither token set both let everything through, while a fixed
 * workspace token works without any exchange.
 */
#include "canvas_dev/access_control.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace quorvel::canvas_dev {
namespace {

// The scheme matches in any letter case and needs a space after it. What follows is the token,
// inner spaces included, and an empty rest counts as no token.
TEST(BearerToken, ReadsOnlyTheBearerScheme) {
    const struct {
        const char* header;
        std::optional<std::string_view> token;
    } cases[] = {
        {"Bearer abc", "abc"}, {"bearer abc", "abc"}, {"BEARER a b", "a b"}, {"Bearer ", std::nullopt},
        {"Bearer", std::nullopt}, {"Basic abc", std::nullopt}, {"Bearerabc", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(bearerToken(c.header), c.token) << c.header;
}

TEST(SameSecret, ComparesWholeTexts) {
    EXPECT_TRUE(sameSecret("s3cret", "s3cret"));
    EXPECT_FALSE(sameSecret("s3cret", "s3cre"));
    EXPECT_FALSE(sameSecret("s3cret", "s3cret "));
    EXPECT_FALSE(sameSecret("", "x"));
}

TEST(AccessControl, WithoutTokensEverythingIsOpen) {
    AccessControl access({});
    EXPECT_TRUE(access.admits(std::nullopt));
    EXPECT_TRUE(access.admits("Bearer anything"));
    EXPECT_TRUE(access.exchange(std::nullopt));
}

TEST(AccessControl, ExchangedTokensAreFreshAndAdmitted) {
    AccessControl access({.appToken = "app-1", .workspaceToken = std::nullopt, .tokenTtl = std::chrono::seconds(600)});
    // Taken before the exchange, so the expiry cannot be earlier than this time plus the 600
    // seconds of lifetime.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_FALSE(access.exchange(std::nullopt));
    EXPECT_FALSE(access.exchange("Bearer app-2"));
    EXPECT_FALSE(access.admits("Bearer app-1"));  // the application token is no workspace token

    const auto first = access.exchange("Bearer app-1");
    const auto second = access.exchange("Bearer app-1");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->token, second->token);
    EXPECT_GE(first->token.size(), 32u);
    EXPECT_GE(first->expiresAt, now + 600);
    EXPECT_LE(first->expiresAt, now + 600 + 60);  // however slowly the test runs
    EXPECT_TRUE(access.admits("Bearer " + first->token));
    EXPECT_TRUE(access.admits("Bearer " + second->token));
    EXPECT_FALSE(access.admits("Bearer " + first->token + "x"));
    // The token alone, without the scheme, is not a valid header.
    EXPECT_FALSE(access.admits(first->token));
}

TEST(AccessControl, ExpiredTokensAndMissingHeadersAreRefused) {
    // With a lifetime of zero an exchanged token is expired as soon as it is issued; the fixed
    // token has no expiry and is still admitted.
    AccessControl access({.appToken = "app", .workspaceToken = "fixed", .tokenTtl = std::chrono::seconds(0)});
    const auto issued = access.exchange("Bearer app");
    ASSERT_TRUE(issued);
    EXPECT_FALSE(access.admits("Bearer " + issued->token));
    EXPECT_TRUE(access.admits("Bearer fixed"));
    EXPECT_FALSE(access.admits(std::nullopt));
    EXPECT_FALSE(access.admits("Bearer "));
}

TEST(AccessControl, AFixedTokenAloneOffersNoExchange) {
    // Without an application token there is nothing to exchange against, and since a workspace
    // token is set, access is not open either.
    AccessControl access({.appToken = std::nullopt, .workspaceToken = "fixed", .tokenTtl = std::chrono::seconds(60)});
    EXPECT_FALSE(access.exchange("Bearer fixed"));
    EXPECT_TRUE(access.admits("Bearer fixed"));
}

}  // namespace
}  // namespace quorvel::canvas_dev
