// The canvas API client and its token source against the local canvas server.
#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/quorvel_api.hpp"
#include "canvas_dev/canvas_dev_server.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/mcp_error.hpp"

#include "run_sync.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace quorvel;
using canvas_dev::Fault;
using canvas_dev::Route;
namespace bj = boost::json;

// Unix time in whole seconds, the base for the expires_at values below.
std::int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Replaces the token endpoint's answer with a chosen body under status 200.
Fault exchangeAnswer(const std::string& body) { return Fault::withStatus(200, body, "application/json"); }

// Gives each test its own server with one workspace, "demo". Members are destroyed in reverse
// order, so the server goes before the folder it works in.
class CanvasApiClient : public ::testing::Test {
protected:
    // The default server has no app token. Tests that need one drop this server and call
    // startServer again with the token.
    void SetUp() override { startServer({}); }

    void startServer(std::optional<std::string> appToken) {
        canvas_dev::CanvasDevOptions options;
        options.dataDir = folder.path();
        options.appToken = std::move(appToken);
        server = std::make_unique<canvas_dev::CanvasDevServer>(options);
        server->start();
        server->putWorkspace("demo", bj::value{{"version", 1}, {"tree", bj::array{}}, {"edges", bj::array{}}});
        // The port is read only once the server has started. A restart may land on another port,
        // so clients have to be built from the origin set by the latest startServer call.
        origin = net::Origin{false, "127.0.0.1", std::to_string(server->port())};
    }

    // Runs the asynchronous call to its end and returns the answer, so the tests read as
    // straight-line code. Failures come out as exceptions.
    mcp::ApiResponse get(mcp::QuorvelApi& api, const std::string& path = mcp::api_paths::workspace("demo")) {
        return test_support::runSync(api.call("GET", path));
    }

    // The request targets the server has recorded, which lets a test check the order of calls as
    // well as their number.
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const auto& request : server->requests()) out.push_back(request.target);
        return out;
    }

    test_support::TempFolder folder;
    std::unique_ptr<canvas_dev::CanvasDevServer> server;
    net::Origin origin;
};

TEST_F(CanvasApiClient, FixedFormWithoutTokenSendsNoHeaderAndPassesA401On) {
    auto tokens = mcp::TokenSource::fixed(std::nullopt);
    mcp::QuorvelApi api(origin, tokens);
    EXPECT_EQ(get(api).status, 200);
    // A fault applies to one request unless times or always says otherwise. A fixed source has no
    // way to get another token, so the 401 reaches the caller and the server sees two requests in
    // all, with no repeat.
    server->injectFault(Route::ReadWorkspace, Fault::withStatus(401));
    EXPECT_EQ(get(api).status, 401);
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].authorization);
}

TEST_F(CanvasApiClient, FixedFormSendsItsTokenAsBearer) {
    auto tokens = mcp::TokenSource::fixed("ws-secret");
    mcp::QuorvelApi api(origin, tokens);
    get(api);
    EXPECT_EQ(server->requests().at(0).authorization.value_or(""), "Bearer ws-secret");
}

TEST_F(CanvasApiClient, ExchangedTokenIsCachedWhileItLivesLongEnough) {
    // The old server is destroyed first, so two servers never share the data folder.
    server.reset();
    startServer("app-secret");
    auto tokens = mcp::TokenSource::exchange(origin, "app-secret");
    mcp::QuorvelApi api(origin, tokens);
    EXPECT_EQ(get(api).status, 200);
    EXPECT_EQ(get(api).status, 200);
    // One exchange serves both reads. It carries the app token, and the reads carry the token it
    // returned.
    EXPECT_EQ(targets(), (std::vector<std::string>{"/auth/ws-token", "/workspaces/demo", "/workspaces/demo"}));
    EXPECT_EQ(server->requests()[0].authorization.value_or(""), "Bearer app-secret");
    EXPECT_NE(server->requests()[1].authorization.value_or(""), "Bearer app-secret");
}

TEST_F(CanvasApiClient, ExpiryDecidesWhenToExchangeAgain) {
    struct Case {
        std::string answer;
        int exchangesForTwoCalls;
    };
    // A token with 3600 seconds left is reused, while one with 30 seconds left is exchanged again
    // before the second call although it hasn't expired yet. The last row appends ".9", so the
    // expiry is a real number and must be accepted like a whole one.
    const std::vector<Case> cases{
        {R"({"token":"t"})", 1},  // no expiry: an hour
        {R"({"token":"t","expires_at":)" + std::to_string(nowSeconds() + 3600) + "}", 1},
        {R"({"token":"t","expires_at":)" + std::to_string(nowSeconds() + 30) + "}", 2},
        {R"({"token":"t","expires_at":)" + std::to_string(nowSeconds() + 30) + ".9}", 2},
    };
    for (const auto& c : cases) {
        server->clearRequests();
        // The fault has to outlast one request, as some cases exchange twice. It is cleared at the
        // end of each case so that it can't answer for the next one.
        server->injectFault(Route::TokenExchange, exchangeAnswer(c.answer).always());
        // A new source for each case starts with an empty cache, so no token carries over from the
        // row before.
        auto tokens = mcp::TokenSource::exchange(origin, "app");
        mcp::QuorvelApi api(origin, tokens);
        get(api);
        get(api);
        const auto all = targets();
        EXPECT_EQ(std::count(all.begin(), all.end(), "/auth/ws-token"), c.exchangesForTwoCalls) << c.answer;
        EXPECT_EQ(server->requests().back().authorization.value_or(""), "Bearer t");
        server->clearFaults();
    }
}

TEST_F(CanvasApiClient, A401IsRepeatedOnceWithANewToken) {
    server.reset();
    startServer("app-secret");
    auto tokens = mcp::TokenSource::exchange(origin, "app-secret");
    mcp::QuorvelApi api(origin, tokens);
    get(api);  // caches a token
    server->clearRequests();
    // Two faults cover both the first read and its repeat. The second 401 is then returned to the
    // caller, which shows that the repeat happens once and doesn't loop.
    server->injectFault(Route::ReadWorkspace, Fault::withStatus(401).times(2));
    EXPECT_EQ(get(api).status, 401);
    EXPECT_EQ(targets(), (std::vector<std::string>{"/workspaces/demo", "/auth/ws-token", "/workspaces/demo"}));

    server->clearRequests();
    server->injectFault(Route::ReadWorkspace, Fault::withStatus(401));
    EXPECT_EQ(get(api).status, 200);
    // The refused read, the exchange and the successful repeat make three.
    EXPECT_EQ(server->requestCount(), 3u);
}

TEST_F(CanvasApiClient, FailedExchangeIsAStateErrorAndTheRequestIsNotSent) {
    server.reset();
    startServer("app-secret");
    // The server expects "app-secret", so it refuses this exchange with a 401 of its own.
    auto tokens = mcp::TokenSource::exchange(origin, "revoked");
    mcp::QuorvelApi api(origin, tokens);
    try {
        get(api);
        // FAIL records the failure and returns from the test without throwing, so the catch-all
        // below can't swallow it.
        FAIL() << "expected a failure";
    } catch (...) {
        EXPECT_EQ(mcp::failureText(std::current_exception()),
                  "Bad state: вход не удался: /auth/ws-token → 401 (токен приложения отозван? выпустите новый: "
                  "user token <логин>)");
    }
    EXPECT_EQ(targets(), std::vector<std::string>{"/auth/ws-token"});

    // An exchange answered with 200 still fails when its token isn't a string.
    server->injectFault(Route::TokenExchange, exchangeAnswer(R"({"token":5})"));
    EXPECT_THROW(get(api), mcp::StateError);
}

TEST_F(CanvasApiClient, BodiesAreJsonTextOrNone) {
    auto tokens = mcp::TokenSource::fixed(std::nullopt);
    mcp::QuorvelApi api(origin, tokens);
    server->injectFault(Route::ReadWorkspace, Fault::withStatus(200, "", "text/plain"));
    EXPECT_FALSE(get(api).body);
    // The fault was used up by the call before, so this one reads the real workspace. The prefix
    // is 12 characters long and shows the text form, with keys unquoted.
    EXPECT_EQ(get(api).bodyText().substr(0, 12), "{version: 1,");

    server->injectFault(Route::ReadWorkspace, Fault::withStatus(502, "<html>bad gateway</html>", "text/html"));
    const auto answer = get(api);
    EXPECT_EQ(answer.status, 502);
    ASSERT_TRUE(answer.body && answer.body->is_string());
    // A string body is given back without JSON quotes.
    EXPECT_EQ(answer.bodyText(), "<html>bad gateway</html>");
}

TEST_F(CanvasApiClient, NetworkFaultsFailWithAOneLineDescription) {
    auto tokens = mcp::TokenSource::fixed(std::nullopt);
    net::HttpLimits limits;
    // Both limits are set low to trigger faults from the list: the 3 second delay overruns the 500
    // ms total, and the 4096 byte body exceeds maxBody.
    limits.total = std::chrono::milliseconds(500);
    limits.maxBody = 1024;
    mcp::QuorvelApi api(origin, tokens, limits);
    const std::vector<Fault> faults{Fault::dropped(), Fault::truncated(), Fault::badUtf8(),
                                    Fault::delayed(std::chrono::seconds(3)),
                                    Fault::withStatus(200, std::string(4096, 'x'), "text/plain")};
    for (const auto& fault : faults) {
        server->injectFault(Route::ReadWorkspace, fault);
        try {
            get(api);
            ADD_FAILURE() << "no failure for fault kind " << static_cast<int>(fault.kind);
        } catch (const net::NetError& error) {
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
        }
    }
    // After all the faults the same client must still complete an ordinary request.
    EXPECT_EQ(get(api).status, 200);
}

TEST_F(CanvasApiClient, RefusedConnectionIsANetworkFailure) {
    // The port is copied and the server destroyed before the client is built, so the connection
    // goes to a port that this server no longer listens on.
    const std::string port = origin.port;
    server.reset();
    auto tokens = mcp::TokenSource::fixed(std::nullopt);
    mcp::QuorvelApi api(net::Origin{false, "127.0.0.1", port}, tokens);
    EXPECT_THROW(get(api), net::NetError);
}

}  // namespace
