/*
 * Injects faults into a running server and checks what a client sees while they last and after
 * they are used up. A fault is set through server(), for one route or without naming one, and
 * takes effect on requests that come later through call. Tests therefore inject first, send next,
 * and then send again to see normal service return.
 */
#include "canvas_dev_fixture.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/text/utf8.hpp"
#include "quorvel_mcp/net/http_client.hpp"

namespace quorvel::canvas_dev::testing {
namespace {

namespace bj = boost::json;

class Faults : public CanvasDevTest {
protected:
    // The base class starts the server, so it must run before the workspace can be put there.
    void SetUp() override {
        CanvasDevTest::SetUp();
        server().putWorkspace("w", json::parseJson(R"({"tree": []})"));
    }
    int readStatus() { return call("GET", "/workspaces/w").status; }
    // Without a fault this patch is accepted with 200, so any other status comes from the fault.
    int patchStatus() { return call("POST", "/workspaces/w/patch", R"({"edges": [{"id": "e"}]})").status; }
};

TEST_F(Faults, AStatusHitsAsOftenAsAskedThenTheServerAnswersNormally) {
    // With neither times nor always, a fault hits a single request.
    server().injectFault(Fault::withStatus(401));
    EXPECT_EQ(readStatus(), 401);
    EXPECT_EQ(readStatus(), 200);

    server().injectFault(Route::ReadWorkspace, Fault::withStatus(500).times(2));
    EXPECT_EQ(readStatus(), 500);
    EXPECT_EQ(readStatus(), 500);
    EXPECT_EQ(readStatus(), 200);
}

TEST_F(Faults, ARouteFaultLeavesOtherRoutesAloneAndTheRequestUnapplied) {
    for (const int status : {404, 405, 409}) {
        // always() keeps the fault until clearFaults, so without that call the next round would
        // start with the old one still set.
        server().injectFault(Route::PatchWorkspace, Fault::withStatus(status).always());
        EXPECT_EQ(patchStatus(), status);
        EXPECT_EQ(patchStatus(), status);
        EXPECT_EQ(readStatus(), 200);
        EXPECT_EQ(call("POST", "/workspaces/w", R"({"tree": []})").status, 200);
        server().clearFaults();
    }
    // This comparison has to come before the last patch, which is no longer blocked.
    EXPECT_EQ(server().readWorkspace("w"), json::parseJson(R"({"tree": []})"));
    EXPECT_EQ(patchStatus(), 200);
}

TEST_F(Faults, AStatusCanCarryAnHtmlPage) {
    server().injectFault(Fault::withStatus(500, "<html><body>Bad gateway</body></html>", "text/html"));
    const Reply reply = call("GET", "/workspaces/w");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "<html><body>Bad gateway</body></html>");
}

TEST_F(Faults, BrokenBodiesReachTheClientAsTheyAre) {
    server().injectFault(Route::ReadWorkspace, Fault::notJson());
    const Reply notJson = call("GET", "/workspaces/w");
    bj::value parsed;
    // The status is a plain 200, so only reading the body reveals the damage.
    EXPECT_EQ(notJson.status, 200);
    EXPECT_FALSE(notJson.body.empty());
    EXPECT_FALSE(json::tryParseJson(notJson.body, parsed));

    server().injectFault(Route::ReadWorkspace, Fault::badUtf8());
    const Reply badUtf8 = call("GET", "/workspaces/w");
    EXPECT_EQ(badUtf8.status, 200);
    EXPECT_FALSE(quorvel::text::isValidUtf8(badUtf8.body));
}

TEST_F(Faults, DroppedAndTruncatedAnswersFailOnTheClientSide) {
    // The elements of the braced list are const; taking each by value gives a copy that can be
    // moved from.
    for (Fault fault : {Fault::dropped(), Fault::truncated()}) {
        server().injectFault(std::move(fault));
        EXPECT_THROW(call("GET", "/workspaces/w"), net::NetError);
        EXPECT_EQ(readStatus(), 200);  // the next connection is served again
    }
}

TEST_F(Faults, ADelayedAnswerDoesNotHoldUpOthers) {
    // The listing is call 0 and is held for 2 seconds, while the read is call 1. If the delay
    // blocked the server, the order would be 0, 1 instead of 1, 0.
    server().injectFault(Route::ListWorkspaces, Fault::delayed(std::chrono::seconds(2)));
    const std::vector<std::size_t> order = completionOrder(server().port(), {Call{"GET", "/workspaces?details=1"}, Call{"GET", "/workspaces/w"}});
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(server().requestCount(), 2u);
}

TEST_F(Faults, TheLogHoldsEveryRequestAsSent) {
    // The first request is answered by this fault and must be logged all the same.
    server().injectFault(Fault::withStatus(401));
    call("GET", "/workspaces/w", std::nullopt, "Bearer one");
    // The log must keep %2F as it was sent; decoded, it would look like one more path segment.
    call("POST", "/workspaces/w%2Fx/patch", R"({"delete": []})");
    const auto log = server().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/workspaces/w");
    EXPECT_EQ(log[0].authorization, "Bearer one");
    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].target, "/workspaces/w%2Fx/patch");
    // A request without the header is logged as having none, not as an empty string.
    EXPECT_EQ(log[1].authorization, std::nullopt);
    EXPECT_EQ(log[1].body, R"({"delete": []})");
    server().clearRequests();
    EXPECT_EQ(server().requestCount(), 0u);
}

}  // namespace
}  // namespace quorvel::canvas_dev::testing
