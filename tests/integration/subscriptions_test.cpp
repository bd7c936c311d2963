// Subscriptions through the real binary at real speed: room deltas, the poll
// fallback, reconnects, and workspace names that are not plain host names.
#include "canvas_test.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <thread>

using quorvel::test_support::CanvasTest;
namespace bj = boost::json;
using namespace std::chrono_literals;

namespace {

class Subscriptions : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("demo", versionedBundle(0));
    }

    void subscribe(const std::string& uri) {
        const auto answer = session().request("resources/subscribe", bj::object{{"uri", uri}});
        ASSERT_EQ(quorvel::json::toJson(answer), R"({"jsonrpc":"2.0","id":1,"result":{}})") << uri;
    }

    // The notification lines that arrive within `window`.
    std::vector<std::string> notifiedUris(std::chrono::milliseconds window) {
        std::vector<std::string> uris;
        const auto end = std::chrono::steady_clock::now() + window;
        while (std::chrono::steady_clock::now() < end) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            auto line = session().process().readLine(left);
            if (!line) break;
            const auto message = quorvel::json::parseJson(*line).as_object();
            EXPECT_EQ(message.at("method").as_string(), "notifications/resources/updated") << *line;
            EXPECT_FALSE(message.contains("id")) << *line;
            uris.emplace_back(message.at("params").at("uri").as_string());
        }
        return uris;
    }

    int version = 0;
    void edit(const std::string& ws) { server->putWorkspace(ws, versionedBundle(++version)); }
};

TEST_F(Subscriptions, ARoomDeltaNotifiesEverySubscribedUriOnceInOrder) {
    subscribe("quorvel://demo");
    subscribe("quorvel://demo/bundle");
    subscribe("quorvel://demo/node/global::c1");
    subscribe("quorvel://demo/bundle");  // twice is once
    for (int i = 0; i < 3; ++i) edit("demo");
    EXPECT_EQ(notifiedUris(3000ms), (std::vector<std::string>{"quorvel://demo", "quorvel://demo/bundle",
                                                              "quorvel://demo/node/global::c1"}));

    const auto unsubscribed = session().request("resources/unsubscribe", bj::object{{"uri", "quorvel://demo"}});
    EXPECT_TRUE(unsubscribed.contains("result"));
    edit("demo");
    EXPECT_EQ(notifiedUris(3000ms),
              (std::vector<std::string>{"quorvel://demo/bundle", "quorvel://demo/node/global::c1"}));
}

TEST_F(Subscriptions, UnsubscribingTheLastUriClosesTheRoomConnection) {
    subscribe("quorvel://demo");
    EXPECT_EQ(server->room().connectionCount(), 1u);
    session().request("resources/unsubscribe", bj::object{{"uri", "quorvel://demo"}});
    for (int i = 0; i < 50 && server->room().connectionCount() > 0; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(server->room().connectionCount(), 0u);
    edit("demo");
    EXPECT_TRUE(notifiedUris(800ms).empty());
}

TEST_F(Subscriptions, WithoutARoomThePollReportsChanges) {
    server->room().stop();
    subscribe("quorvel://demo/bundle");
    const std::string errors = session().process().errorText();
    EXPECT_NE(errors.find("mcp room: не подключилось к ws://127.0.0.1:"), std::string::npos) << errors;
    // The first poll only takes the fingerprint.
    EXPECT_TRUE(notifiedUris(5500ms).empty());
    edit("demo");
    EXPECT_EQ(notifiedUris(6000ms), std::vector<std::string>{"quorvel://demo/bundle"});
}

TEST_F(Subscriptions, AfterTheRoomComesBackItsWorkspacesAreSubscribedAgain) {
    subscribe("quorvel://demo");
    server->room().stop();
    server->room().start();
    for (int i = 0; i < 100 && server->room().connectionCount() == 0; ++i) std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(300ms);
    edit("demo");
    EXPECT_EQ(notifiedUris(3000ms), std::vector<std::string>{"quorvel://demo"});
}

TEST_F(Subscriptions, WorkspaceNamesKeepTheirCaseAndCharacters) {
    const std::vector<std::pair<std::string, std::string>> names{
        {"Demo", "quorvel://Demo"},
        {"my ws", "quorvel://my%20ws"},
        {"Проект", "quorvel://%D0%9F%D1%80%D0%BE%D0%B5%D0%BA%D1%82"},
    };
    for (const auto& [name, uri] : names) server->putWorkspace(name, versionedBundle(0));
    const auto listed = session().request("resources/list");
    std::vector<std::string> uris;
    for (const auto& resource : listed.at("result").at("resources").as_array())
        uris.emplace_back(resource.at("uri").as_string());
    for (const auto& [name, uri] : names) {
        EXPECT_NE(std::find(uris.begin(), uris.end(), uri), uris.end()) << uri;
        const auto read = session().request("resources/read", bj::object{{"uri", uri + "/bundle"}});
        ASSERT_TRUE(read.contains("result")) << quorvel::json::toJson(read);
        const std::string text(read.at("result").at("contents").at(0).at("text").as_string());
        EXPECT_NE(text.find("\"v\":0"), std::string::npos) << text;
        subscribe(uri);
        server->putWorkspace(name, versionedBundle(7));
        EXPECT_EQ(notifiedUris(2500ms), std::vector<std::string>{uri});
    }
}

TEST_F(Subscriptions, EndOfInputEndsTheProgramWhileWatchingAndPolling) {
    subscribe("quorvel://demo");
    server->putWorkspace("polled", versionedBundle(0));
    server->room().setStateReplies(quorvel::canvas_dev::RoomHub::StateReplies::Dropped);
    subscribe("quorvel://polled");  // the room does not confirm: polled
    session().process().closeStdin();
    EXPECT_EQ(session().process().wait(10s), 0);
}

}  // namespace
