// The dispatcher's method table through the real binary: exact answer lines.
#include "canvas_test.hpp"
#include "fixture.hpp"

#include "quorvel_core/json/json_write.hpp"

using quorvel::test_support::CanvasTest;
using quorvel::test_support::fixture;
namespace bj = boost::json;

namespace {

// The tests here use two routes to the binary. answerTo compares the raw answer line, so key
// order, spacing and escaping all count, while session().request gives a parsed answer for the
// tests that look inside it.
class Dispatcher : public CanvasTest {
protected:
    // Sends a line and returns the next answer line as it was written.
    std::string answerTo(const std::string& line) {
        // One line goes out and one line is read back. A request that gets no answer must not go
        // through here, because the read would then pick up the answer to a later line.
        session().sendLine(line);
        // A missing line becomes a text that equals no expected answer, so the comparison fails
        // and shows it, instead of an empty optional being read.
        return session().process().readLine().value_or("<no answer>");
    }
};

// All cases run in one session, one after another, so a refused request must also leave the
// process able to answer the next one.
TEST_F(Dispatcher, AnswersEachMethodExactly) {
    struct Case {
        std::string request;
        std::string answer;
    };
    // The same kind of mistake is answered differently by method. An unknown tool gives a normal
    // result with isError true, but an unknown prompt gives error -32602. A foreign uri gives
    // -32602 from resources/subscribe and -32002 from resources/read. A missing method or tool
    // name is treated as an empty name, so the message ends in a space. An argument of blanks
    // counts as missing: agent "  " gets the same refusal as no agent.
    const std::vector<Case> cases{
        {R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})",
         R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2024-11-05","capabilities":{"tools":{},"resources":{"subscribe":true},"prompts":{}},"serverInfo":{"name":"quorvel","version":"0.1.0"}}})"},
        {R"({"jsonrpc":"2.0","id":0,"method":"ping"})", R"({"jsonrpc":"2.0","id":0,"result":{}})"},
        {R"({"jsonrpc":"2.0","method":"ping"})", R"({"jsonrpc":"2.0","id":null,"result":{}})"},
        {R"({"jsonrpc":"2.0","id":"abc","method":"ping","params":null})", R"({"jsonrpc":"2.0","id":"abc","result":{}})"},
        {R"({"jsonrpc":"2.0","id":7,"method":"resources/unknown"})",
         R"({"jsonrpc":"2.0","id":7,"error":{"code":-32601,"message":"нет метода resources/unknown"}})"},
        {R"({"jsonrpc":"2.0","id":8})", R"({"jsonrpc":"2.0","id":8,"error":{"code":-32601,"message":"нет метода "}})"},
        {R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"nope","arguments":{}}})",
         R"({"jsonrpc":"2.0","id":9,"result":{"content":[{"type":"text","text":"нет инструмента nope"}],"isError":true}})"},
        {R"({"jsonrpc":"2.0","id":10,"method":"tools/call"})",
         R"({"jsonrpc":"2.0","id":10,"result":{"content":[{"type":"text","text":"нет инструмента "}],"isError":true}})"},
        {R"({"jsonrpc":"2.0","id":11,"method":"resources/subscribe","params":{"uri":"file:///etc/passwd"}})",
         R"({"jsonrpc":"2.0","id":11,"error":{"code":-32602,"message":"не наш ресурс: file:///etc/passwd"}})"},
        {R"({"jsonrpc":"2.0","id":12,"method":"resources/unsubscribe","params":{"uri":"quorvel:///bundle"}})",
         R"({"jsonrpc":"2.0","id":12,"error":{"code":-32602,"message":"не наш ресурс: quorvel:///bundle"}})"},
        {R"({"jsonrpc":"2.0","id":13,"method":"resources/read","params":{"uri":"quorvel://demo/other"}})",
         R"({"jsonrpc":"2.0","id":13,"error":{"code":-32002,"message":"не наш ресурс: quorvel://demo/other"}})"},
        // A key that percent-decodes to bytes that are not UTF-8 is not ours:
        // echoed back, it would make the answer line invalid JSON.
        {R"({"jsonrpc":"2.0","id":31,"method":"resources/read","params":{"uri":"quorvel://demo/node/glo%FFl::task-12"}})",
         R"({"jsonrpc":"2.0","id":31,"error":{"code":-32002,"message":"не наш ресурс: quorvel://demo/node/glo%FFl::task-12"}})"},
        {R"({"jsonrpc":"2.0","id":14,"method":"resources/read","params":{"uri":"quorvel://demo/node"}})",
         R"({"jsonrpc":"2.0","id":14,"error":{"code":-32002,"message":"не наш ресурс: quorvel://demo/node"}})"},
        {R"({"jsonrpc":"2.0","id":15,"method":"prompts/get","params":{"name":"nope"}})",
         R"({"jsonrpc":"2.0","id":15,"error":{"code":-32602,"message":"нет подсказки nope"}})"},
        {R"({"jsonrpc":"2.0","id":16,"method":"prompts/get","params":{"name":"code_schema","arguments":{"ws":"demo","agent":"  ","mount":null}}})",
         R"({"jsonrpc":"2.0","id":16,"error":{"code":-32602,"message":"подсказке code_schema нужен аргумент agent"}})"},
        {R"({"jsonrpc":"2.0","id":17,"method":"prompts/get","params":{"name":"code_schema","arguments":{"ws":"demo","agent":"a","mount":"m"}}})",
         R"({"jsonrpc":"2.0","id":17,"result":{"description":"Схема кода a/m/ на холст demo","messages":[{"role":"user","content":{"type":"text","text":"Вызови инструмент code_schema с ws=demo, agent=a, mount=m, path=(весь), lang=dart. Затем прочитай ресурс quorvel://demo (или get_scene с typeId code-class) и перескажи структуру: файлы, главные классы, кто от кого наследуется, что импортирует что. Отметь, что выглядит лишним или запутанным."}}]}})"},
        {R"({"jsonrpc":"2.0","id":18,"method":"tools/call","params":[1]})",
         R"({"jsonrpc":"2.0","id":18,"error":{"code":-32602,"message":"params: нужен объект"}})"},
        {R"({"jsonrpc":"2.0","id":19,"method":"prompts/get","params":{"name":"review_scene","arguments":"ws"}})",
         R"({"jsonrpc":"2.0","id":19,"error":{"code":-32602,"message":"arguments: нужен объект"}})"},
        {R"({"jsonrpc":"2.0","id":20,"method":"resources/subscribe","params":{"uri":"quorvel://demo"}})",
         R"({"jsonrpc":"2.0","id":20,"result":{}})"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the request is
    // printed to tell which case failed.
    for (const auto& c : cases) EXPECT_EQ(answerTo(c.request), c.answer) << c.request;
}

TEST_F(Dispatcher, ListsAreAnsweredWithoutParams) {
    // The bytes hosts have seen: tools/list and prompts/list change only on purpose.
    EXPECT_EQ(quorvel::json::toJson(session().request("tools/list").at("result")), fixture("tools_list.json"));
    // The result is parsed and written again by toJson before it is compared, so the order of keys
    // and the texts are pinned by the fixture, but not the spacing of the line on the wire.
    EXPECT_EQ(quorvel::json::toJson(session().request("prompts/list").at("result")), fixture("prompts_list.json"));
    const auto templates = session().request("resources/templates/list");
    // Here the number of templates is pinned, not their content; adding one means changing this
    // count.
    EXPECT_EQ(templates.at("result").at("resourceTemplates").as_array().size(), 4u);
}

TEST_F(Dispatcher, NotificationsAndUnknownMethodsWithoutIdGetNoAnswer) {
    // The lines are sent without reading after them, because a read would wait for an answer that
    // should not come. The second line carries an id and is still expected to stay unanswered,
    // since its method is a notification.
    for (const char* line : {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
                             R"({"jsonrpc":"2.0","id":5,"method":"notifications/cancelled","params":{"requestId":1}})",
                             R"({"jsonrpc":"2.0","method":"no/such/method"})"})
        session().sendLine(line);
    // The ping closes the sequence. Had one of the three lines been answered, that answer would be
    // read here first and its id would not be "last".
    EXPECT_EQ(answerTo(R"({"jsonrpc":"2.0","id":"last","method":"ping"})"),
              R"({"jsonrpc":"2.0","id":"last","result":{}})");
}

TEST_F(Dispatcher, ResourceListNamesWorkspacesAndReportsFailures) {
    // An empty tree is enough: the list is expected to name two resources for the workspace, its
    // scene and its bundle.
    server->putWorkspace("demo", bj::value{{"tree", bj::array{}}});
    const auto list = session().request("resources/list");
    // The second literal uses the delimiter j because its text contains a parenthesis followed by
    // a quote, after "бандл", which would end a plain raw string too early.
    EXPECT_EQ(quorvel::json::toJson(list.at("result")),
              R"({"resources":[{"uri":"quorvel://demo","name":"demo","description":"сцена воркспейса demo строками","mimeType":"text/plain"},)"
              R"j({"uri":"quorvel://demo/bundle","name":"demo (бандл)","mimeType":"application/json"}]})j");

    // The fault hits the same session that has just listed successfully, so an earlier good list
    // must not be served in place of the failure.
    server->injectFault(quorvel::canvas_dev::Route::ListWorkspaces, quorvel::canvas_dev::Fault::withStatus(500));
    const auto failed = session().request("resources/list");
    EXPECT_EQ(quorvel::json::toJson(failed.at("error")),
              R"({"code":-32000,"message":"ресурсы: сервер: 500 {error: injected 500}"})");
}

TEST_F(Dispatcher, UnreachableCanvasIsReportedAndServingGoesOn) {
    // The address points at a local port where no canvas server is expected to listen, so the
    // connection itself fails and there is no HTTP status to report.
    startSession({{"QUORVEL_URL", "http://127.0.0.1:9"}});
    const auto failed = session().request("resources/list");
    const std::string message(failed.at("error").at("message").as_string());
    // The check stops at the prefix, because the rest of the message is the reason for the failed
    // connection, which can differ between systems.
    EXPECT_TRUE(message.starts_with("ресурсы: соединение с 127.0.0.1:9: ")) << message;
    // An empty ping result after the failure shows that the process survived it and still reads
    // requests.
    EXPECT_EQ(session().request("ping").at("result").as_object().size(), 0u);
}

}  // namespace
