// The real binary against a canvas server that misbehaves: each fault gives
// the host an exact answer, the program goes on serving, and no workspace
// data is lost or changed by it.
#include "canvas_test.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <functional>
#include <stop_token>
#include <thread>

using quorvel::test_support::CanvasTest;
using quorvel::test_support::McpSession;
namespace bj = boost::json;
namespace dev = quorvel::canvas_dev;
namespace qb = quorvel::bundle;
using quorvel::json::parseJson;
using quorvel::json::toJson;
using namespace std::chrono_literals;

namespace {

const char* const kWorkspace = R"({"version": 1, "types": [],
  "tree": [
    {"namespace": "global", "id": "n1", "type": "typed", "typeId": "note", "name": "Один", "x": 0, "y": 0, "values": {"text": "первый"}},
    {"namespace": "global", "id": "n2", "type": "typed", "typeId": "note", "name": "Два", "x": 300, "y": 0, "values": {"text": "второй"}},
    {"namespace": "flows", "id": "start1", "type": "typed", "typeId": "exec-start", "x": 0, "y": 500, "values": {"hook": "h"}}
  ],
  "edges": [{"namespace": "global", "id": "e1", "start": "global::n1", "end": "global::n2"}]})";

const std::string kHtmlPage = "<html><body><h1>502 Bad Gateway</h1></body></html>";

// Waits for something the other side brings about, within a bound far above
// what it needs; false when it never happened.
bool eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

struct Request {
    std::string method;
    std::string params;  // JSON
};

Request tool(const std::string& name, const std::string& arguments) {
    return {"tools/call", R"({"name": ")" + name + R"(", "arguments": )" + arguments + "}"};
}

Request resource(const std::string& method, const std::string& uri) { return {method, R"({"uri": ")" + uri + R"("})"}; }

class FaultMatrix : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("w", parseJson(kWorkspace));
    }

    // What one request is answered: a tool's text, flagged as an error or
    // not ("tool error: ...", "tool: ..."), a resource's text, a JSON-RPC
    // error ("error -32000: ...") or another result ("result: {}").
    static std::string answerSummary(const bj::object& answer) {
        if (const bj::value* error = answer.if_contains("error")) {
            return "error " + toJson(error->at("code")) + ": " + std::string(error->at("message").as_string());
        }
        const bj::object& result = answer.at("result").as_object();
        if (const bj::value* contents = result.if_contains("contents")) {
            return "resource: " + std::string(contents->at(0).at("text").as_string());
        }
        if (!result.contains("content")) return "result: " + toJson(result);
        return std::string(isError(result) ? "tool error: " : "tool: ") + resultText(result);
    }

    std::string port() const { return std::to_string(server->port()); }
    std::string storedText() const { return toJson(*server->readWorkspace("w")); }

    // Sends a request and sums up its answer; notifications on the way are
    // set aside.
    std::string ask(McpSession& mcp, const Request& request) {
        const bj::value id = ++lastId;
        mcp.send(request.method, parseJson(request.params), id);
        return answerSummary(mcp.answerTo(id));
    }
    std::string ask(const Request& request) { return ask(session(), request); }

    // The program answers a ping and a full read of the workspace.
    void expectServing(McpSession& mcp) {
        EXPECT_EQ(ask(mcp, {"ping", "{}"}), "result: {}");
        const std::string scene = ask(mcp, tool("get_scene", R"({"ws": "w"})"));
        EXPECT_TRUE(scene.starts_with("tool: узлов: 3, рёбер: 1\n")) << scene;
    }
    void expectServing() { expectServing(session()); }

    void subscribe(const std::string& uri) { ASSERT_EQ(ask(resource("resources/subscribe", uri)), "result: {}"); }

    std::vector<std::string> notifiedUris() {
        std::vector<std::string> uris;
        for (const auto& message : session().notifications) {
            EXPECT_EQ(toJson(message).find(R"({"jsonrpc":"2.0","method":"notifications/resources/updated","params":{"uri":)"), 0u)
                << toJson(message);
            uris.emplace_back(message.at("params").at("uri").as_string());
        }
        session().notifications.clear();
        return uris;
    }

    // A change by another client, which the room announces.
    void editByOthers(int version) {
        bj::object bundle = parseJson(kWorkspace).as_object();
        qb::findNode(bundle, "global::n2")->at("values").as_object()["v"] = version;
        server->putWorkspace("w", bundle);
    }

    bool requested(const std::string& line) const {
        for (const auto& request : server->requests()) {
            if (request.method + " " + request.target == line) return true;
        }
        return false;
    }

    std::vector<std::string> trail() const {
        std::vector<std::string> lines;
        for (const auto& request : server->requests()) lines.push_back(request.method + " " + request.target);
        return lines;
    }

    // Every request that needs the canvas server says that it cannot be
    // reached; the rest is answered as usual.
    void expectRefused(const std::string& port) {
        const std::string refused = "соединение с 127.0.0.1:" + port + ": Connection refused";
        struct Case {
            Request request;
            std::string answer;
        };
        const std::vector<Case> cases{
            {tool("get_scene", R"({"ws": "w"})"), "tool error: ошибка: " + refused},
            {tool("add_node", R"({"ws": "w", "shape": "rect"})"), "tool error: ошибка: " + refused},
            {tool("run_hook", R"({"ws": "w", "key": "flows::start1", "token": "h"})"), "tool error: ошибка: " + refused},
            {resource("resources/read", "quorvel://w/bundle"), "error -32000: ресурс: " + refused},
            {{"resources/list", "{}"}, "error -32000: ресурсы: " + refused},
            {{"ping", "{}"}, "result: {}"},
            {{"tools/list", "{}"}, "result: {\"tools\":"},
        };
        for (const auto& c : cases) {
            const std::string answer = ask(c.request);
            EXPECT_EQ(answer.substr(0, c.answer.size()), c.answer) << c.request.method << " " << c.request.params;
        }
    }

    // Others change the workspace, once a second, until a notification
    // comes; false when none came.
    bool heardAfterEdits() {
        for (int version = 100; version < 130; ++version) {
            editByOthers(version);
            session().collectNotifications(1s);
            if (!notifiedUris().empty()) return true;
        }
        return false;
    }

    int lastId = 0;
};

TEST_F(FaultMatrix, ACanvasServerDownFromTheStartIsReportedUntilItComesBack) {
    const std::string before = storedText();
    const std::string port = this->port();
    server->stop();
    expectRefused(port);
    // The room cannot be reached either: the subscription falls back to the poll.
    subscribe("quorvel://w");
    const std::string errors = session().process().errorText();
    EXPECT_NE(errors.find("mcp room: не подключилось к ws://127.0.0.1:" + port + "/ws: "), std::string::npos) << errors;

    startServer({.port = static_cast<std::uint16_t>(std::stoi(port))});
    expectServing();
    EXPECT_EQ(storedText(), before);
    EXPECT_TRUE(heardAfterEdits());
}

TEST_F(FaultMatrix, AServerThatStopsMidSessionIsReportedAndTheSessionRecovers) {
    expectServing();
    const std::string before = storedText();
    const std::string port = this->port();
    server->stop();
    expectRefused(port);
    startServer({.port = static_cast<std::uint16_t>(std::stoi(port))});
    expectServing();
    EXPECT_EQ(storedText(), before);
}

// Broken answers of every kind: each call says what went wrong, the next
// call is served, and nothing was written.
TEST_F(FaultMatrix, BrokenAnswersAreReportedExactlyAndChangeNothing) {
    const std::string peer = "127.0.0.1:" + port();
    struct Case {
        dev::Route route;
        dev::Fault fault;
        Request request;
        std::string answer;
    };
    const std::vector<Case> cases{
        // Server errors with HTML pages, as proxies send them.
        {dev::Route::ReadWorkspace, dev::Fault::withStatus(502, kHtmlPage, "text/html"), tool("get_scene", R"({"ws": "w"})"),
         "tool error: воркспейс w: 502 " + kHtmlPage},
        {dev::Route::ListWorkspaces, dev::Fault::withStatus(503, kHtmlPage, "text/html"), tool("list_workspaces", "{}"),
         "tool error: сервер: 503 " + kHtmlPage},
        {dev::Route::PatchWorkspace, dev::Fault::withStatus(500, kHtmlPage, "text/html"),
         tool("update_node", R"({"ws": "w", "key": "global::n1", "name": "x"})"), "tool error: запись w: 500 " + kHtmlPage},
        {dev::Route::ReadWorkspace, dev::Fault::withStatus(502, kHtmlPage, "text/html"), resource("resources/read", "quorvel://w"),
         "error -32002: воркспейс w: 502 " + kHtmlPage},
        {dev::Route::ListWorkspaces, dev::Fault::withStatus(504, kHtmlPage, "text/html"), {"resources/list", "{}"},
         "error -32000: ресурсы: сервер: 504 " + kHtmlPage},
        // A login page of a proxy, answered with 200.
        {dev::Route::ReadWorkspace, dev::Fault::withStatus(200, kHtmlPage, "text/html"),
         tool("add_edge", R"({"ws": "w", "start": "global::n1", "end": "global::n2"})"), "tool error: воркспейс w: 200 " + kHtmlPage},
        // Bodies cut short.
        {dev::Route::ReadWorkspace, dev::Fault::truncated(), tool("get_node", R"({"ws": "w", "key": "global::n1"})"),
         "tool error: ошибка: ответ от " + peer + ": partial message"},
        {dev::Route::PatchWorkspace, dev::Fault::truncated(), tool("delete_node", R"({"ws": "w", "key": "global::n2"})"),
         "tool error: ошибка: ответ от " + peer + ": partial message"},
        {dev::Route::ReadWorkspace, dev::Fault::truncated(), resource("resources/read", "quorvel://w/node/global::n1/text"),
         "error -32000: ресурс: ответ от " + peer + ": partial message"},
        // Bodies that are not UTF-8.
        {dev::Route::ReadWorkspace, dev::Fault::badUtf8(), tool("node_text", R"({"ws": "w", "key": "global::n1"})"),
         "tool error: ошибка: ответ сервера не в UTF-8"},
        {dev::Route::RunHook, dev::Fault::badUtf8(), tool("run_hook", R"({"ws": "w", "key": "flows::start1", "token": "h"})"),
         "tool error: ошибка: ответ сервера не в UTF-8"},
        {dev::Route::PatchWorkspace, dev::Fault::withStatus(500, "<html>\xFF\xFE</html>", "text/html"),
         tool("add_node", R"({"ws": "w", "shape": "rect"})"), "tool error: ошибка: ответ сервера не в UTF-8"},
        {dev::Route::ReadWorkspace, dev::Fault::badUtf8(), resource("resources/read", "quorvel://w/bundle"),
         "error -32000: ресурс: ответ сервера не в UTF-8"},
        // The connection closed without an answer.
        {dev::Route::ReadWorkspace, dev::Fault::dropped(), tool("types", R"({"ws": "w"})"),
         "tool error: ошибка: ответ от " + peer + ": end of stream"},
        {dev::Route::PatchWorkspace, dev::Fault::dropped(),
         tool("update_node", R"({"ws": "w", "key": "global::n1", "values": {"text": "x"}})"),
         "tool error: ошибка: ответ от " + peer + ": end of stream"},
    };
    const std::string before = storedText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.params);
        server->injectFault(c.route, c.fault);
        EXPECT_EQ(ask(c.request), c.answer);
        expectServing();
        EXPECT_EQ(storedText(), before);
    }
}

// Requests are served one after another, so a call that hangs holds back
// the requests behind it, but not the event loop: the room's news still
// reaches the host, and the queued requests are answered in order once the
// hanging one ends. (How a hang ends, by the HTTP time-out, is shown with
// short limits at the level of the HTTP client.)
TEST_F(FaultMatrix, WhileACallHangsNotificationsFlowAndQueuedRequestsFollowInOrder) {
    subscribe("quorvel://w");
    auto gate = std::make_shared<dev::FaultGate>();
    server->injectFault(dev::Route::ReadWorkspace, dev::Fault::heldUntil(gate));
    session().send("tools/call", parseJson(tool("get_node", R"({"ws": "w", "key": "global::n2"})").params), "held");
    session().send("ping", bj::object{}, "queued");
    ASSERT_TRUE(eventually([&] { return requested("GET /workspaces/w"); }));

    editByOthers(7);
    const bj::object first = session().nextMessage();
    EXPECT_EQ(toJson(first), R"({"jsonrpc":"2.0","method":"notifications/resources/updated","params":{"uri":"quorvel://w"}})");

    gate->open();
    const bj::object held = session().nextMessage();
    EXPECT_EQ(toJson(held.at("id")), R"("held")");
    EXPECT_NE(resultText(held.at("result").as_object()).find(R"("v": 7)"), std::string::npos) << toJson(held);
    EXPECT_EQ(toJson(session().nextMessage()), R"({"jsonrpc":"2.0","id":"queued","result":{}})");
    expectServing();
}

// In exchange form a refused token is traded anew exactly once per request;
// a refused exchange is not retried at all.
TEST_F(FaultMatrix, RefusedTokensEndAfterOneRepeat) {
    startServer({.appToken = "app-401"});
    const std::string exchangeRefused =
        "tool error: ошибка: Bad state: вход не удался: /auth/ws-token → 401 (токен приложения отозван? выпустите новый: "
        "user token <логин>)";
    struct Case {
        std::string name;
        bool tokenCached;
        std::vector<std::pair<dev::Route, dev::Fault>> faults;
        Request request;
        std::string answer;
        std::vector<std::string> trail;
    };
    const std::vector<Case> cases{
        {"every read refused", true,
         {{dev::Route::ReadWorkspace, dev::Fault::withStatus(401).always()}},
         tool("get_scene", R"({"ws": "w"})"),
         "tool error: воркспейс w: 401 {error: injected 401}",
         {"GET /workspaces/w", "GET /auth/ws-token", "GET /workspaces/w"}},
        {"every read refused, first token", false,
         {{dev::Route::ReadWorkspace, dev::Fault::withStatus(401).always()}},
         resource("resources/read", "quorvel://w"),
         "error -32002: воркспейс w: 401 {error: injected 401}",
         {"GET /auth/ws-token", "GET /workspaces/w", "GET /auth/ws-token", "GET /workspaces/w"}},
        {"every patch refused", true,
         {{dev::Route::PatchWorkspace, dev::Fault::withStatus(401).always()}},
         tool("update_node", R"({"ws": "w", "key": "global::n1", "name": "x"})"),
         "tool error: запись w: 401 {error: injected 401}",
         {"GET /workspaces/w", "POST /workspaces/w/patch", "GET /auth/ws-token", "POST /workspaces/w/patch"}},
        {"the renewed token refused", true,
         {{dev::Route::ReadWorkspace, dev::Fault::withStatus(401)}, {dev::Route::TokenExchange, dev::Fault::withStatus(401).always()}},
         tool("get_node", R"({"ws": "w", "key": "global::n1"})"),
         exchangeRefused,
         {"GET /workspaces/w", "GET /auth/ws-token"}},
        {"no token to be had", false,
         {{dev::Route::TokenExchange, dev::Fault::withStatus(401).always()}},
         tool("add_node", R"({"ws": "w", "shape": "rect"})"),
         exchangeRefused,
         {"GET /auth/ws-token"}},
    };
    const std::string before = storedText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startSession({{"QUORVEL_APP_TOKEN", "app-401"}});
        if (c.tokenCached) expectServing();
        for (const auto& [route, fault] : c.faults) server->injectFault(route, fault);
        server->clearRequests();
        EXPECT_EQ(ask(c.request), c.answer);
        EXPECT_EQ(trail(), c.trail);
        server->clearFaults();
        expectServing();
        EXPECT_EQ(storedText(), before);
    }
}

// The server refuses this client's patch (409) while another client's edit
// lands; the whole write that follows starts from the workspace as it is
// then, so both edits are kept.
TEST_F(FaultMatrix, AnotherClientsEditSurvivesTheWholeWrite) {
    auto gate = std::make_shared<dev::FaultGate>();
    server->injectFault(dev::Route::PatchWorkspace, dev::Fault::withStatus(409).heldBy(gate));
    session().send("tools/call", parseJson(tool("update_node", R"({"ws": "w", "key": "global::n1", "values": {"mine": 1}})").params), 1);
    ASSERT_TRUE(eventually([&] { return requested("POST /workspaces/w/patch"); }));

    McpSession other(quorvel::test_support::minimalEnvironment({{"QUORVEL_URL", server->baseUrl()}}));
    EXPECT_EQ(ask(other, tool("add_node", R"({"ws": "w", "shape": "rect", "name": "theirs"})")).substr(0, 18), "tool: global::mcp-");
    EXPECT_EQ(ask(other, tool("update_node", R"({"ws": "w", "key": "global::n2", "values": {"theirs": 2}})")),
              "tool: ок: global::n2");

    server->clearRequests();
    gate->open();
    EXPECT_EQ(answerSummary(session().answerTo(1)), "tool: ок: global::n1");
    EXPECT_EQ(trail(), (std::vector<std::string>{"GET /workspaces/w", "POST /workspaces/w"}));
    const bj::object stored = server->readWorkspace("w")->as_object();
    EXPECT_EQ(toJson(qb::findNode(stored, "global::n1")->at("values")), R"({"text":"первый","mine":1})");
    EXPECT_EQ(toJson(qb::findNode(stored, "global::n2")->at("values")), R"({"text":"второй","theirs":2})");
    EXPECT_EQ(stored.at("tree").as_array().size(), 4u);
    EXPECT_EQ(toJson(stored.at("tree").at(3).at("name")), R"("theirs")");
}

// The room closes every connection every 100 ms: the watcher keeps to its
// back-off instead of hammering the room, the program goes on answering,
// changes give no more notifications than there were changes, and once the
// room holds again, changes are reported again.
TEST_F(FaultMatrix, ARoomThatKeepsDroppingCostsNothingButItsNews) {
    subscribe("quorvel://w");
    server->clearRequests();
    const auto flappingSince = std::chrono::steady_clock::now();
    std::jthread flapper([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(100ms);
            server->room().stop();
            server->room().start();
        }
    });
    int edits = 0;
    for (; edits < 16; ++edits) {
        editByOthers(edits);
        const std::string node = ask(tool("node_text", R"({"ws": "w", "key": "global::n2", "field": "v"})"));
        EXPECT_EQ(node, "tool: " + std::to_string(edits));
        std::this_thread::sleep_for(200ms);
    }
    flapper.request_stop();
    flapper.join();
    const double flappingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - flappingSince).count();
    std::size_t attempts = 0;
    for (const auto& request : server->requests()) attempts += request.target == "/ws";
    // Reconnects come at least 2 seconds apart.
    EXPECT_LE(attempts, static_cast<std::size_t>(flappingSeconds / 2) + 2) << "in " << flappingSeconds << " s";
    EXPECT_LE(notifiedUris().size(), static_cast<std::size_t>(edits));

    EXPECT_TRUE(heardAfterEdits());
    expectServing();
}

// Thousands of deltas within the debounce pause give a few notifications,
// not thousands; deltas for a workspace nobody follows give none.
TEST_F(FaultMatrix, AFloodOfDeltasIsDebounced) {
    constexpr int kDeltas = 2000;
    subscribe("quorvel://w");
    subscribe("quorvel://w/bundle");
    for (int i = 0; i < kDeltas; ++i) {
        server->room().sendToAll(R"({"t":"delta","ws":"w","n":)" + std::to_string(i) + "}");
        server->room().sendToAll(R"({"t":"delta","ws":"other"})");
    }
    // The first news settle 300 ms after the flood; any more would follow.
    for (int i = 0; i < 40 && session().notifications.empty(); ++i) session().collectNotifications(500ms);
    session().collectNotifications(1s);
    expectServing();
    const auto uris = notifiedUris();
    ASSERT_GE(uris.size(), 2u);
    EXPECT_LE(uris.size(), 6u);
    EXPECT_EQ(uris.size() % 2, 0u);
    for (std::size_t i = 0; i + 1 < uris.size(); i += 2) {
        EXPECT_EQ(uris[i], "quorvel://w");
        EXPECT_EQ(uris[i + 1], "quorvel://w/bundle");
    }
}

// A host that closes its end of standard output ends the program, whatever
// it is doing then, with status 0. Standard input stays open: the program
// has to notice by itself.
TEST_F(FaultMatrix, ClosedStandardOutputEndsTheProgramCleanly) {
    const auto closeOutput = [this] { session().process().closeStdout(); };
    struct Case {
        std::string name;
        std::function<void()> act;
    };
    const std::vector<Case> cases{
        {"a request follows", [&] {
             closeOutput();
             session().send("tools/list", bj::object{}, 1);
         }},
        {"a notification follows", [&] {
             closeOutput();
             editByOthers(1);
         }},
        {"a call is under way", [&] {
             auto gate = std::make_shared<dev::FaultGate>();
             server->injectFault(dev::Route::ReadWorkspace, dev::Fault::heldUntil(gate));
             session().send("tools/call", parseJson(tool("get_scene", R"({"ws": "w"})").params), 2);
             EXPECT_TRUE(eventually([&] { return requested("GET /workspaces/w"); }));
             closeOutput();
             gate->open();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startSession();
        subscribe("quorvel://w");
        server->clearRequests();
        c.act();
        EXPECT_EQ(session().process().wait(), 0);
    }
}

}  // namespace
