// The room watcher against the local canvas server's room, with short timings.
#include "quorvel_mcp/room_watcher.hpp"
#include "canvas_dev/canvas_dev_server.hpp"

#include "temp_folder.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/url/parse.hpp>

#include <gtest/gtest.h>

namespace {

using namespace quorvel;
using namespace std::chrono_literals;
namespace asio = boost::asio;
namespace bj = boost::json;
using Hub = canvas_dev::RoomHub;

// The waits in the tests are chosen against these values: a change is reported 100 ms after the
// last delta, and a subscription is given up after 500 ms. Raising one here means checking the
// sleeps below.
mcp::RoomTimings fastTimings() {
    mcp::RoomTimings timings;
    timings.debounce = 100ms;
    timings.subscribeTimeout = 500ms;
    timings.connectTimeout = 1s;
    timings.backoffUnit = 50ms;
    return timings;
}

// Suspends the coroutine instead of blocking the thread, so the watcher's own work on the same
// io_context goes on during the wait.
asio::awaitable<void> sleep(std::chrono::milliseconds delay) {
    asio::steady_timer timer(co_await asio::this_coro::executor, delay);
    co_await timer.async_wait(asio::use_awaitable);
}

// Joins a local canvas server, one io_context and a watcher whose callbacks append to logLines and
// changes. The scenario and the watcher share the loop that run() drives on the test's thread. A
// test first calls watcher(), then run(), and reads the two lists afterwards or from within the
// scenario.
class RoomWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { startServer({}); }

    // Creates "demo" and "other"; a test that needs a refusal asks for a workspace outside these
    // two. To restart with a token, the running server has to be reset first, as both use the same
    // data folder.
    void startServer(std::optional<std::string> workspaceToken) {
        canvas_dev::CanvasDevOptions options;
        options.dataDir = folder.path();
        options.workspaceToken = std::move(workspaceToken);
        server = std::make_unique<canvas_dev::CanvasDevServer>(options);
        server->start();
        server->putWorkspace("demo", bj::value{{"tree", bj::array{}}});
        server->putWorkspace("other", bj::value{{"tree", bj::array{}}});
    }

    // Replaces the token source and the watcher, so a reference from an earlier call is no longer
    // valid. An empty url means the running server's address.
    mcp::RoomWatcher& watcher(std::optional<std::string> token = std::nullopt, std::string url = "",
                              mcp::RoomTimings timings = fastTimings()) {
        if (url.empty()) url = server->baseUrl();
        tokens = std::make_unique<mcp::TokenSource>(mcp::TokenSource::fixed(std::move(token)));
        room = std::make_unique<mcp::RoomWatcher>(
            io.get_executor(), boost::urls::url(*boost::urls::parse_uri(url)),
            [this](const std::string& line) { logLines.push_back(line); },
            [this](const std::string& ws) { changes.push_back(ws); }, *tokens, timings);
        return *room;
    }

    // Runs a scenario, then closes the watcher; returns once the loop has
    // nothing left to do (no socket, no timer).
    void run(std::function<asio::awaitable<void>()> scenario) {
        // Has to be a named local: the coroutine reaches its captures through this lambda object,
        // which must live until the loop has ended.
        auto whole = [&]() -> asio::awaitable<void> {
            co_await scenario();
            co_await room->close();
        };
        // The future carries an exception thrown in the scenario to done.get(), where it fails the
        // test instead of being lost.
        auto done = asio::co_spawn(io, whole(), asio::use_future);
        io.run();
        // Once run() has returned for lack of work, the context counts as stopped; without the
        // restart a second run() in the same test would return at once.
        io.restart();
        done.get();
    }

    // Edits a workspace as another client would, which announces a delta.
    void edit(const std::string& ws) { server->putWorkspace(ws, bj::value{{"tree", bj::array{}}, {"n", ++edits}}); }

    // Declared first and so destroyed last, which keeps the data folder in place until the server
    // is gone. In the same way the watcher goes before the tokens and the io_context it was built
    // with.
    test_support::TempFolder folder;
    std::unique_ptr<canvas_dev::CanvasDevServer> server;
    asio::io_context io;
    std::unique_ptr<mcp::TokenSource> tokens;
    std::unique_ptr<mcp::RoomWatcher> room;
    std::vector<std::string> logLines;
    std::vector<std::string> changes;
    // Goes into each edited workspace, so that no two edits store the same content.
    int edits = 0;
};

// Five edits about 10 ms apart fall within one pause of 1500 ms, so they are reported once.
TEST_F(RoomWatcherTest, ABurstOfDeltasGivesOneChangeAfterThePause) {
    // A long pause, so that a loaded machine cannot split the burst.
    mcp::RoomTimings timings = fastTimings();
    timings.debounce = 1500ms;
    auto& w = watcher(std::nullopt, "", timings);
    run([&]() -> asio::awaitable<void> {
        EXPECT_TRUE(co_await w.watch("demo"));
        for (int i = 0; i < 5; ++i) {
            edit("demo");
            co_await sleep(10ms);
        }
        edit("other");  // not wanted
        // The pause is still running here, so nothing may have been reported yet.
        EXPECT_TRUE(changes.empty());
        // Outlasts the 1500 ms pause by a full second.
        co_await sleep(2500ms);
    });
    EXPECT_EQ(changes, std::vector<std::string>{"demo"});
    EXPECT_TRUE(logLines.empty());
}

// A refusal ends the interest in a workspace: creating and editing it afterwards brings no change,
// as the watcher does not subscribe again by itself.
TEST_F(RoomWatcherTest, ARefusedWorkspaceIsDroppedAndLogged) {
    auto& w = watcher();
    run([&]() -> asio::awaitable<void> {
        EXPECT_FALSE(co_await w.watch("missing"));
        server->putWorkspace("missing", bj::value{{"tree", bj::array{}}});
        edit("missing");
        co_await sleep(1000ms);
    });
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(logLines, std::vector<std::string>{"mcp room: missing — not_found no such workspace"});
}

// The same room is tried without and then with the token, each time with a new watcher.
TEST_F(RoomWatcherTest, WithoutAValidTokenTheRoomRefuses) {
    server.reset();
    startServer("secret");
    auto& refused = watcher(std::nullopt);
    run([&]() -> asio::awaitable<void> { EXPECT_FALSE(co_await refused.watch("demo")); });
    EXPECT_EQ(logLines, std::vector<std::string>{"mcp room: demo — unauthorized no valid token"});

    // Both watchers log to the same list, so the first one's refusal has to go before the second
    // is checked.
    logLines.clear();
    auto& admitted = watcher("secret");
    run([&]() -> asio::awaitable<void> { EXPECT_TRUE(co_await admitted.watch("demo")); });
    EXPECT_TRUE(logLines.empty());
}

// The reply takes 800 ms against a limit of 500 ms, so watch() gives false while the subscription
// stays. The state arrives about 300 ms into the following sleep; had it counted as a change, it
// would be reported before the edit and "demo" would be listed twice.
TEST_F(RoomWatcherTest, NoStateReplyInTimeYieldsFalseAndALateOneChangesNothing) {
    server->room().setStateReplies(Hub::StateReplies::Delayed, 800ms);
    auto& w = watcher();
    run([&]() -> asio::awaitable<void> {
        EXPECT_FALSE(co_await w.watch("demo"));
        co_await sleep(500ms);  // the late state arrives meanwhile
        // Still wanted: its deltas are reported.
        edit("demo");
        co_await sleep(1000ms);
    });
    EXPECT_EQ(changes, std::vector<std::string>{"demo"});
}

TEST_F(RoomWatcherTest, AnUnreachableRoomIsRetriedAndWantedWorkspacesSubscribedAgain) {
    // Stopped before the watcher exists, so its first attempt to connect has to fail.
    server->room().stop();
    auto& w = watcher();
    run([&]() -> asio::awaitable<void> {
        // False means not confirmed yet; unlike a refused workspace, this one stays wanted and is
        // subscribed once a retry gets through.
        EXPECT_FALSE(co_await w.watch("demo"));
        server->room().start();
        // The first retry comes after two back-off steps (100 ms here). Waits are
        // generous so that a loaded machine still sees each change arrive.
        for (int i = 0; i < 40 && server->room().connectionCount() == 0; ++i) co_await sleep(50ms);
        // A counted connection need not have its subscription yet, and an edit made before that
        // would go unnoticed.
        co_await sleep(500ms);
        edit("demo");
        co_await sleep(1000ms);
    });
    // Stops the test on an empty list, since the next line reads its first entry. The port differs
    // between runs, so just the start of that entry is compared.
    ASSERT_FALSE(logLines.empty());
    EXPECT_TRUE(logLines[0].starts_with("mcp room: не подключилось к ws://127.0.0.1:")) << logLines[0];
    EXPECT_EQ(changes, std::vector<std::string>{"demo"});
}

// Stopping and starting the room cuts the live socket. The watcher has to come back and subscribe
// on its own, with no second watch() call, and the single entry in changes shows that subscribing
// again is not itself reported as a change.
TEST_F(RoomWatcherTest, ADroppedConnectionIsRestoredWithItsSubscriptions) {
    auto& w = watcher();
    run([&]() -> asio::awaitable<void> {
        EXPECT_TRUE(co_await w.watch("demo"));
        server->room().stop();
        server->room().start();
        for (int i = 0; i < 40 && server->room().connectionCount() == 0; ++i) co_await sleep(50ms);
        co_await sleep(500ms);
        // Exactly one connection: reconnecting must not leave a second socket open.
        EXPECT_EQ(server->room().connectionCount(), 1u);
        edit("demo");
        co_await sleep(1000ms);
    });
    EXPECT_EQ(changes, std::vector<std::string>{"demo"});
}

// The socket is shared by the watched workspaces, so it stays open after the first unwatch() and
// closes with the last.
TEST_F(RoomWatcherTest, UnwatchingTheLastWorkspaceClosesTheSocketForGood) {
    auto& w = watcher();
    run([&]() -> asio::awaitable<void> {
        EXPECT_TRUE(co_await w.watch("demo"));
        EXPECT_TRUE(co_await w.watch("other"));
        co_await w.unwatch("demo");
        EXPECT_EQ(server->room().connectionCount(), 1u);
        co_await w.unwatch("other");
        // Many times the 50 ms back-off unit, so an unwanted reconnect would show in the count.
        co_await sleep(1000ms);
        EXPECT_EQ(server->room().connectionCount(), 0u);  // and no reconnect follows
        edit("demo");
        co_await sleep(500ms);
    });
    EXPECT_TRUE(changes.empty());
}

// The edit is followed at once by close(), within the 100 ms pause, so a change still pending has
// to be dropped. As run() closes the watcher again, close() has to bear a second call.
TEST_F(RoomWatcherTest, NothingIsReportedAfterClose) {
    auto& w = watcher();
    run([&]() -> asio::awaitable<void> {
        EXPECT_TRUE(co_await w.watch("demo"));
        edit("demo");
        co_await w.close();
        co_await sleep(1000ms);
    });
    EXPECT_TRUE(changes.empty());
}

// Broken JSON, an array, and a type that is not a string, is unknown or is missing must neither
// end the connection nor be logged; the later edit proves that the subscription survived.
TEST_F(RoomWatcherTest, FramesThatAreNotMessagesAreIgnored) {
    auto& w = watcher();
    run([&]() -> asio::awaitable<void> {
        EXPECT_TRUE(co_await w.watch("demo"));
        for (const char* frame : {"not json", "[1,2]", R"({"t":5,"ws":"demo"})", R"({"t":"other","ws":"demo"})",
                                  R"({"ws":"demo"})", R"({"t":"error","ws":"nobody"})"})
            server->room().sendToAll(frame);
        co_await sleep(100ms);
        edit("demo");
        co_await sleep(1000ms);
    });
    EXPECT_EQ(changes, std::vector<std::string>{"demo"});
    // The last frame is a real error message, so it is logged even for a workspace nobody watches.
    // Its missing code is printed as null and its missing text as nothing, which leaves the space
    // at the end.
    EXPECT_EQ(logLines, std::vector<std::string>{"mcp room: nobody — null "});
}

// The scheme turns from http to ws and from https to wss, and the path is replaced by /ws, not
// extended: /api disappears. User info, port and query are kept.
TEST(RoomUrl, SchemeAndPathFollowTheBaseUrl) {
    asio::io_context io;
    auto tokens = mcp::TokenSource::fixed(std::nullopt);
    struct Case {
        const char* base;
        const char* room;
    };
    for (const Case& c : {Case{"http://127.0.0.1:10002", "ws://127.0.0.1:10002/ws"},
                          Case{"https://u:p@canvas.example/api?x=1", "wss://u:p@canvas.example/ws?x=1"}}) {
        // The loop is never run and nothing is watched, so the callbacks can be null here.
        mcp::RoomWatcher watcher(io.get_executor(), boost::urls::url(c.base), nullptr, nullptr, tokens);
        EXPECT_EQ(watcher.roomUrl().buffer(), c.room);
    }
}

}  // namespace
