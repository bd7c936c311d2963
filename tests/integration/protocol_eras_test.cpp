// Both protocol eras through the real binary over standard input and
// output: the legacy handshake of each revision, batches, stateless modern
// requests, and the bad input each era answers with its own error.
#include "canvas_test.hpp"
#include "fixture.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

using quorvel::test_support::CanvasTest;
using quorvel::test_support::fixture;
namespace bj = boost::json;
using namespace std::chrono_literals;

namespace {

// A fragment without outer braces, to be spliced into a params object. Carrying the version inside
// each request is what lets the modern era do without a handshake.
constexpr const char* kModernMeta = R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"})";

// The set-up performs no handshake, so each test chooses its era itself. Requests and answers are
// paired purely by line order: a line left unread would be taken for the answer to the next
// request.
class ProtocolEras : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("demo", versionedBundle(0));
    }

    // Works on raw lines, so tests can send malformed requests and compare answers byte for byte.
    // If no line arrives, the marker text shows up in the failed comparison.
    std::string answerTo(const std::string& line) {
        session().sendLine(line);
        return session().process().readLine().value_or("<no answer>");
    }

    // Can be called again within a test to move the same process to another revision. It expects
    // the version to be echoed, so it suits only versions the server grants. The ASSERT ends this
    // helper alone; the calling test goes on.
    void initialize(const std::string& version) {
        const std::string answer = answerTo(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":")" +
                                            version + R"("}})");
        ASSERT_NE(answer.find(R"("protocolVersion":")" + version + "\""), std::string::npos) << answer;
    }

    // The id is inserted as raw JSON, so a text id must bring its own quotes, as in "\"m\"". The
    // params are members without braces: modern("2", "ping") yields params that hold just _meta,
    // and anything given is added after a comma.
    static std::string modern(const std::string& id, const std::string& method, const std::string& params = "") {
        return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":")" + method + R"(","params":{)" + kModernMeta +
               (params.empty() ? "" : "," + params) + "}}";
    }
};

TEST_F(ProtocolEras, EachLegacyRevisionIsAnsweredAsAsked) {
    // The first part of a case is the inside of params, the second the version expected back. An
    // unknown version, and even the modern 2026-07-28, falls back to 2025-11-25, because a
    // handshake can only open a legacy session.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"("protocolVersion":"2024-11-05")", "2024-11-05"},
        {R"("protocolVersion":"2025-03-26")", "2025-03-26"},
        {R"("protocolVersion":"2025-06-18","capabilities":{})", "2025-06-18"},
        {R"("protocolVersion":"2025-11-25")", "2025-11-25"},
        {R"("protocolVersion":"2026-07-28")", "2025-11-25"},
        {R"("protocolVersion":"1.0")", "2025-11-25"},
    };
    for (const auto& [params, answered] : cases) {
        EXPECT_EQ(answerTo(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{)" + params + "}}"),
                  R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":")" + answered +
                      R"(","capabilities":{"tools":{},"resources":{"subscribe":true},"prompts":{}},"serverInfo":{"name":"quorvel","version":"0.1.0"}}})")
            << params;
    }
    // Here the text is the entire params value: an object without the version, one with a number
    // for it, and null. They share one invalid-params error.
    for (const char* params : {"{}", R"({"protocolVersion":20241105})", "null"}) {
        EXPECT_EQ(answerTo(std::string(R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":)") + params + "}"),
                  R"({"jsonrpc":"2.0","id":2,"error":{"code":-32602,"message":"initialize: нужна строка protocolVersion"}})")
            << params;
    }
}

TEST_F(ProtocolEras, A2024SessionKeepsEveryByteOfItsListings) {
    initialize("2024-11-05");
    // The listings are compared as text with stored fixtures, so a change in wording or key order
    // for this revision fails here.
    EXPECT_EQ(quorvel::json::toJson(session().request("tools/list").at("result")), fixture("tools_list.json"));
    EXPECT_EQ(quorvel::json::toJson(session().request("prompts/list").at("result")), fixture("prompts_list.json"));
    // The picture tool came later: to this session it is a tool of no name.
    EXPECT_EQ(answerTo(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_picture","arguments":{"ws":"demo"}}})"),
              R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"нет инструмента get_picture"}],"isError":true}})");
    // A second handshake on the same process switches the revision, after which titles appear and
    // get_picture closes the tool list.
    initialize("2025-06-18");
    const auto tools = session().request("tools/list").at("result").at("tools").as_array();
    EXPECT_EQ(tools.at(0).at("title"), "Воркспейсы");
    EXPECT_EQ(tools.back().at("name"), "get_picture");
    const bj::object picture = session().callTool("get_picture", bj::object{{"ws", "demo"}});
    EXPECT_FALSE(picture.contains("isError")) << quorvel::json::toJson(picture);
    EXPECT_EQ(picture.at("content").at(0).at("type"), "image");
    const auto resources = session().request("resources/list").at("result").at("resources").as_array();
    EXPECT_EQ(resources.at(0).at("title"), resources.at(0).at("name"));
}

TEST_F(ProtocolEras, BatchesBelongTo2025_03_26AndToOneEra) {
    // Five entries, each testing one rule: a plain request, a notification, a handshake, a value
    // that is no request, and a request of the modern era.
    const std::string batch =
        R"([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/initialized"},)"
        R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"protocolVersion":"2025-03-26"}},7,)" +
        modern("3", "tools/list") + "]";
    // Before a handshake and in a 2024-11-05 session a batch goes unanswered, as it always did.
    session().sendLine(batch);
    // The batch was sent without reading an answer. If it had produced a line, that line would be
    // returned here in place of the ping's result.
    EXPECT_EQ(answerTo(R"({"jsonrpc":"2.0","id":"after","method":"ping"})"), R"({"jsonrpc":"2.0","id":"after","result":{}})");
    initialize("2025-03-26");
    // Five entries give four answers in their original order, since the notification gets none.
    // The bare 7 has no id to echo and is answered with null, and the refused entries do not spoil
    // the ping beside them.
    EXPECT_EQ(answerTo(batch),
              R"([{"jsonrpc":"2.0","id":1,"result":{}},)"
              R"({"jsonrpc":"2.0","id":2,"error":{"code":-32600,"message":"initialize не входит в пакет"}},)"
              R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"не запрос"}},)"
              R"({"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"в пакете только запросы сессии"}}])");
    // An empty batch is answered by a single error object, not by an empty array.
    EXPECT_EQ(answerTo("[]"), R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"пустой пакет"}})");
    // From this revision on, a batch is refused as a whole: one error with a null id, even though
    // the ping inside is valid.
    initialize("2025-06-18");
    EXPECT_EQ(answerTo(R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])"),
              R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"пакеты не поддерживаются в этой версии"}})");
}

TEST_F(ProtocolEras, ModernRequestsNeedNoHandshakeAndAnswerEachVersionAndMethodByItsRules) {
    struct Case {
        std::string request;
        std::string answer;
    };
    // Expected in the modern results below, while the error answers go without it.
    const std::string identity = R"("_meta":{"io.modelcontextprotocol/serverInfo":{"name":"quorvel","version":"0.1.0"}})";
    // Methods known from legacy sessions, such as ping and initialize, are unknown here. A legacy
    // version in _meta gets -32022 with the supported list, and a version that is not a string
    // gets -32602 before the tool runs, which matters for delete_node because it would write. An
    // unknown tool is different: it gives a normal result flagged isError.
    const std::vector<Case> cases{
        {modern("1", "server/discover"),
         R"({"jsonrpc":"2.0","id":1,"result":{"resultType":"complete","ttlMs":3600000,"cacheScope":"public",)" + identity +
             R"(,"supportedVersions":["2026-07-28","2025-11-25","2025-06-18","2025-03-26","2024-11-05"],)"
             R"("capabilities":{"tools":{},"resources":{"subscribe":true},"prompts":{}}}})"},
        {modern("2", "ping"),
         R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,"message":"нет метода ping"}})"},
        {modern("3", "initialize", R"("protocolVersion":"2025-11-25")"),
         R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"нет метода initialize"}})"},
        {modern("4", "resources/subscribe", R"("uri":"quorvel://demo")"),
         R"({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"нет метода resources/subscribe"}})"},
        {modern("5", "resources/read", R"("uri":"quorvel://demo/other")"),
         R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,"message":"не наш ресурс: quorvel://demo/other"}})"},
        {R"({"jsonrpc":"2.0","id":6,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-11-25"}}})",
         R"({"jsonrpc":"2.0","id":6,"error":{"code":-32022,"message":"версия протокола не поддерживается: 2025-11-25","data":{"supported":["2026-07-28"],"requested":"2025-11-25"}}})"},
        {R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"delete_node","arguments":{"ws":"demo","key":"global::c1"},"_meta":{"io.modelcontextprotocol/protocolVersion":["2026-07-28"]}}})",
         R"({"jsonrpc":"2.0","id":7,"error":{"code":-32602,"message":"_meta: io.modelcontextprotocol/protocolVersion — не строка"}})"},
        {modern("8", "tools/call", R"("name":"nope")"),
         R"({"jsonrpc":"2.0","id":8,"result":{"resultType":"complete",)" + identity +
             R"(,"content":[{"type":"text","text":"нет инструмента nope"}],"isError":true}})"},
        {modern("9", "subscriptions/listen", R"("notifications":[])"),
         R"({"jsonrpc":"2.0","id":9,"error":{"code":-32602,"message":"notifications: нужен объект"}})"},
    };
    for (const Case& c : cases) EXPECT_EQ(answerTo(c.request), c.answer) << c.request;
    // Nothing of the refused requests reached the canvas.
    EXPECT_EQ(quorvel::json::toJson(*server->readWorkspace("demo")), quorvel::json::toJson(versionedBundle(0)));
}

TEST_F(ProtocolEras, ModernListsMatchTheNewestLegacyListingsPlusTheirHints) {
    initialize("2025-11-25");
    for (const char* method : {"tools/list", "prompts/list", "resources/templates/list", "resources/list"}) {
        bj::object legacy = session().request(method).at("result").as_object();
        // The modern request goes through the same process between two legacy ones, so this also
        // shows that the eras can be mixed without disturbing the session.
        bj::object current = quorvel::json::parseJson(answerTo(modern("\"m\"", method))).at("result").as_object();
        EXPECT_EQ(current.at("resultType"), "complete") << method;
        EXPECT_TRUE(current.contains("ttlMs") && current.contains("cacheScope")) << method;
        // These keys exist only in modern results. Once they are removed, the remainder must equal
        // the legacy result as text.
        for (const char* key : {"resultType", "ttlMs", "cacheScope", "_meta"}) current.erase(key);
        EXPECT_EQ(quorvel::json::toJson(current), quorvel::json::toJson(legacy)) << method;
    }
}

TEST_F(ProtocolEras, AListenStreamIsAcknowledgedThenToldOfChangesUntilCancelled) {
    session().sendLine(modern("\"listen:0\"", "subscriptions/listen",
                              R"("notifications":{"toolsListChanged":true,"resourceSubscriptions":["quorvel://demo","file:///etc/passwd"]})"));
    // The first line back is a notification, not a result with the request's id; that id returns
    // as the subscriptionId. The acknowledged filter is cut down to what will be served:
    // toolsListChanged and the file address are gone.
    EXPECT_EQ(session().process().readLine().value_or(""),
              R"({"jsonrpc":"2.0","method":"notifications/subscriptions/acknowledged","params":{"_meta":{"io.modelcontextprotocol/subscriptionId":"listen:0"},"notifications":{"resourceSubscriptions":["quorvel://demo"]}}})");
    server->putWorkspace("demo", versionedBundle(1));
    // The change is reported some time after the write, so this read gets a longer limit.
    EXPECT_EQ(session().process().readLine(5000ms).value_or("<nothing within 5 s>"),
              R"({"jsonrpc":"2.0","method":"notifications/resources/updated","params":{"_meta":{"io.modelcontextprotocol/subscriptionId":"listen:0"},"uri":"quorvel://demo"}})");
    session().sendLine(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"listen:0"}})");
    // The cancellation itself gets no reply. Waiting for the ping's answer makes sure that it has
    // been read before the next write, which could otherwise still be reported.
    EXPECT_EQ(answerTo(R"({"jsonrpc":"2.0","id":"p","method":"ping"})"), R"({"jsonrpc":"2.0","id":"p","result":{}})");
    server->putWorkspace("demo", versionedBundle(2));
    // A passing run waits the full 1.5 seconds. The limit must stay longer than the usual delay of
    // a change report, or a stream that is merely slow would look cancelled.
    EXPECT_EQ(session().process().readLine(1500ms), std::nullopt);
}

}  // namespace
