// The device login endpoints: start, polls, the approval and refusal pages,
// and the application tokens that an approval hands out.
#include "canvas_dev_fixture.hpp"

#include <functional>
#include <regex>
#include <thread>

namespace quorvel::canvas_dev::testing {
namespace {

using namespace std::chrono_literals;
namespace bj = boost::json;

// A login has two codes: the device polls with device_code, while the user approves or refuses by
// user_code. Tests therefore call startWith, then startLogin, and pass the object it returns to
// poll or userCode.
class DeviceLogin : public CanvasDevTest {
protected:
    void SetUp() override {}  // each test starts the server with its own options

    // Closed by a workspace token, so that only tokens the server accepts get through.
    void startWith(DeviceLoginOptions deviceLogin, std::optional<std::string> appToken = std::nullopt) {
        CanvasDevOptions options;
        options.workspaceToken = "fixed-ws";
        options.appToken = std::move(appToken);
        options.deviceLogin = std::move(deviceLogin);
        start(std::move(options));
    }

    // ASSERT macros work only in functions that return void, so a bad status is reported here and
    // the body is parsed all the same.
    bj::object startLogin() {
        const Reply reply = call("POST", "/app/device", "device_name=QUORVEL+MCP");
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json().as_object();
    }

    Reply poll(const bj::object& login) {
        return call("POST", "/app/token", "device_code=" + std::string(login.at("device_code").as_string()));
    }

    static std::string userCode(const bj::object& login) { return std::string(login.at("user_code").as_string()); }
};

TEST_F(DeviceLogin, StartNamesTheCodesTheVerifyUrlAndTheTimings) {
    // The timings differ from each other so that a mix-up would show; they must come back as plain
    // seconds, 45 and 3.
    startWith({.expiresIn = 45s, .interval = 3s});
    const bj::object login = startLogin();
    EXPECT_EQ(login.at("ok"), bj::value(true));
    EXPECT_TRUE(std::regex_match(std::string(login.at("device_code").as_string()), std::regex("[0-9a-f]{64}")));
    // The character class leaves out A, E, I, O, U and Y, so "BCDF-GHJK" fits and "ABCD-EFGH" does
    // not.
    EXPECT_TRUE(std::regex_match(userCode(login), std::regex("[B-DF-HJ-NP-TV-XZ]{4}-[B-DF-HJ-NP-TV-XZ]{4}"))) << userCode(login);
    EXPECT_EQ(login.at("verify_url").as_string(), server().baseUrl() + "/app/approve?code=" + userCode(login));
    EXPECT_EQ(login.at("expires_in"), bj::value(45));
    EXPECT_EQ(login.at("interval"), bj::value(3));
    EXPECT_NE(startLogin().at("device_code"), login.at("device_code"));
    // A form without device_name is refused.
    EXPECT_EQ(call("POST", "/app/device", "name=x").status, 400);
}

// The pages and the in-process calls are two ways to the same answer. One
// poll collects it; the device code is unknown afterwards.
TEST_F(DeviceLogin, APollCollectsTheUsersAnswerOnce) {
    startWith({.expiresIn = 60s, .interval = 1s});
    const auto page = [this](const std::string& path) { return call("GET", path).status == 200; };
    struct Case {
        std::string name;
        std::function<bool(const std::string& userCode)> answer;
        bool approves;
    };
    // The lambdas hold page by reference, so it has to outlive this list.
    const std::vector<Case> cases = {
        {"approval page", [&](const std::string& code) { return page("/app/approve?code=" + code); }, true},
        {"approveDevice", [&](const std::string& code) { return server().approveDevice(code); }, true},
        {"refusal page", [&](const std::string& code) { return page("/app/deny?code=" + code); }, false},
        {"denyDevice", [&](const std::string& code) { return server().denyDevice(code); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bj::object login = startLogin();
        const Reply pending = poll(login);
        EXPECT_EQ(pending.status, 202);
        EXPECT_EQ(pending.json(), bj::value({{"status", "pending"}}));
        ASSERT_TRUE(c.answer(userCode(login)));
        // The second answer comes before any poll has collected the first, so it is the answer
        // itself that closes the login to further ones.
        EXPECT_FALSE(c.answer(userCode(login)));  // answered already

        const Reply outcome = poll(login);
        // An approval is collected with 200 and a refusal with 403. The next poll gets 400, as a
        // device code that was never handed out does below.
        EXPECT_EQ(outcome.status, c.approves ? 200 : 403) << outcome.body;
        EXPECT_EQ(outcome.json().at("ok"), bj::value(c.approves));
        EXPECT_EQ(poll(login).status, 400);
    }
    // This code has the same form as a real user code, so its form is not the reason for the
    // refusal.
    EXPECT_FALSE(page("/app/approve?code=BBBB-BBBB"));
    EXPECT_EQ(call("POST", "/app/token", "device_code=unknown").status, 400);
}

TEST_F(DeviceLogin, AnApprovalHandsOutAnApplicationTokenThatTheExchangeTakes) {
    for (const std::optional<std::string>& configured : {std::optional<std::string>("app-secret"), std::optional<std::string>()}) {
        SCOPED_TRACE(configured.value_or("generated"));
        // start replaces the server, so the second round does not see the logins or tokens of the
        // first.
        startWith({.autoApprove = true}, configured);
        // With autoApprove the first poll already gets the token; there is no 202 in between and
        // nobody has to answer.
        const Reply approved = poll(startLogin());
        ASSERT_EQ(approved.status, 200) << approved.body;
        const std::string token(approved.json().at("token").as_string());
        if (configured) {
            EXPECT_EQ(token, *configured);
        }
        const std::string next(poll(startLogin()).json().at("token").as_string());
        // For "app-secret" both logins yield the same token and true is expected; without a
        // configured token the two must differ.
        EXPECT_EQ(next == token, configured.has_value());  // the configured one, or a fresh one per login
        EXPECT_EQ(call("GET", "/auth/ws-token", std::nullopt, "Bearer " + token).status, 200);
        // One extra character is enough for a 401, which shows that the 200 above was owed to the
        // token and not to an open endpoint.
        EXPECT_EQ(call("GET", "/auth/ws-token", std::nullopt, "Bearer " + token + "x").status, 401);
    }
}

// Waits past the expiry; the outcome does not depend on how long past.
TEST_F(DeviceLogin, AnExpiredLoginCanNoLongerBeApprovedAndSaysSo) {
    startWith({.expiresIn = 1s, .interval = 1s});
    const bj::object login = startLogin();
    EXPECT_EQ(poll(login).status, 202);
    // The login lives for 1 second, so 1.1 seconds puts the next calls past its end.
    std::this_thread::sleep_for(1100ms);
    // The late approval fails but does not remove the login: the poll that follows can still
    // report the expiry.
    EXPECT_FALSE(server().approveDevice(userCode(login)));
    const Reply expired = poll(login);
    EXPECT_EQ(expired.status, 410);
    EXPECT_EQ(expired.json().at("ok"), bj::value(false));
    // The 410 is given once. After it the device code is unknown, just as after a collected
    // answer.
    EXPECT_EQ(poll(login).status, 400);
}

}  // namespace
}  // namespace quorvel::canvas_dev::testing
