/*
 * Runs the token rules through the server's HTTP endpoints. Each test starts the server with its
 * own tokens, trades the application token for a workspace token at /auth/ws-token, and sends that
 * token with the workspace requests. Refused calls must answer 401.
 */
#include "canvas_dev_fixture.hpp"

namespace quorvel::canvas_dev::testing {
namespace {

class Auth : public CanvasDevTest {
protected:
    void SetUp() override {}  // each test starts the server with its own tokens
};

TEST_F(Auth, TheExchangedTokenOpensEveryEndpoint) {
    start({.appToken = "app-secret", .workspaceToken = std::nullopt, .tokenTtl = std::chrono::seconds(900)});
    // Stored directly on the server, so no token is needed to prepare the workspace.
    server().putWorkspace("w", boost::json::object{{"tree", boost::json::array()}});

    EXPECT_EQ(call("GET", "/auth/ws-token", std::nullopt, "Bearer wrong").status, 401);
    EXPECT_EQ(call("GET", "/auth/ws-token").status, 401);
    const Reply exchanged = call("GET", "/auth/ws-token", std::nullopt, "Bearer app-secret");
    ASSERT_EQ(exchanged.status, 200) << exchanged.body;
    const auto token = std::string(exchanged.json().at("token").as_string());
    EXPECT_TRUE(exchanged.json().at("expires_at").is_int64());

    const std::string bearer = "Bearer " + token;
    EXPECT_EQ(call("GET", "/workspaces?details=1", std::nullopt, bearer).status, 200);
    EXPECT_EQ(call("GET", "/workspaces/w", std::nullopt, bearer).status, 200);
    EXPECT_EQ(call("POST", "/workspaces/w/patch", R"({"edges": []})", bearer).status, 200);
    // No header, the application token itself, and the issued token with one character added: none
    // of them may read or write.
    for (const std::optional<std::string>& refused : {std::optional<std::string>(), std::optional<std::string>("Bearer app-secret"),
                                                      std::optional<std::string>("Bearer " + token + "0")}) {
        EXPECT_EQ(call("GET", "/workspaces/w", std::nullopt, refused).status, 401) << refused.value_or("(none)");
        EXPECT_EQ(call("POST", "/workspaces/w", "{}", refused).status, 401);
    }
    // The accepted patch has added the edges list, and the tree is still there, so none of the
    // refused writes of {} replaced the workspace.
    EXPECT_EQ(server().readWorkspace("w"), boost::json::value(boost::json::object{{"tree", boost::json::array()}, {"edges", boost::json::array()}}));
}

TEST_F(Auth, AFixedTokenIsAcceptedAndAnExpiredOneIsNot) {
    // With a lifetime of zero the exchange still answers 200, but the token it returns is already
    // refused on the next request.
    start({.appToken = "app", .workspaceToken = "fixed", .tokenTtl = std::chrono::seconds(0)});
    EXPECT_EQ(call("GET", "/workspaces?details=1", std::nullopt, "Bearer fixed").status, 200);
    const Reply exchanged = call("GET", "/auth/ws-token", std::nullopt, "Bearer app");
    ASSERT_EQ(exchanged.status, 200);
    const auto token = std::string(exchanged.json().at("token").as_string());
    EXPECT_EQ(call("GET", "/workspaces?details=1", std::nullopt, "Bearer " + token).status, 401);
}

}  // namespace
}  // namespace quorvel::canvas_dev::testing
