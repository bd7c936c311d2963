// code_schema through the real binary against the local canvas server: the
// picture of a realistic outline, repeat runs that replace it, the
// namespace of older versions, the texts of every failure (with nothing
// written), and outlines that are hostile or huge.
#include "canvas_test.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <chrono>
#include <map>
#include <set>
#include <thread>

using quorvel::test_support::CanvasTest;
using namespace std::string_literals;
namespace bj = boost::json;
namespace dev = quorvel::canvas_dev;
namespace qb = quorvel::bundle;
using quorvel::json::parseJson;
using quorvel::json::textFormOf;
using quorvel::json::toJson;

namespace {

// The user's own content: a group with a card, an edge, and a type with the
// id of a generated code type, which must survive every run.
const char* const kWorkspace = R"({"version": 1,
  "types": [{"id": "code-class", "name": "Мой класс", "fields": []}],
  "tree": [
    {"namespace": "global", "id": "mine", "type": "group", "name": "Мои заметки", "x": -500, "y": 0, "width": 300, "height": 200, "children": [
      {"namespace": "global", "id": "note", "type": "typed", "typeId": "note", "x": 10, "y": 40, "values": {"text": "план"}}]}],
  "edges": [{"namespace": "global", "id": "e1", "start": "global::mine", "end": "global::note"}],
  "assetsB64": "AAAA"})";

bj::array texts(std::initializer_list<std::string> items) {
    bj::array list;
    for (const std::string& item : items) list.emplace_back(item);
    return list;
}

// The "static" key is written only when it is true, so most entries also show that an outline may
// leave it out.
bj::object member(const std::string& name, const std::string& kind, int line, bool isStatic = false) {
    bj::object entry{{"name", name}, {"kind", kind}, {"line", line}};
    if (isStatic) entry["static"] = true;
    return entry;
}

// A Flutter-like project: 27 files with 47 classes under lib/ (models with
// generic bases, mixins and interfaces, widgets with private state classes
// and anonymous extensions, a part file, a Cyrillic folder and class) and 2
// test files with 2 classes. Imports run relative, through "package:",
// to the SDK, outside the tree and to the importing file itself.
bj::object projectOutline() {
    // The five single files up to base.dart hold 5 classes, the models 10, the strings file 1, the
    // widgets 30 and repo.dart 1, which makes 47 under lib/. The expected counts in the tests rest
    // on these sums, so a file or class added here changes them.
    bj::array files;
    // Three forms of import: "package:app/" leads to lib/app.dart, "dart:io" is in the SDK and
    // gives no edge, and the last is relative to the importing file.
    files.push_back(bj::object{{"path", "lib/main.dart"}, {"lines", 20},
                               {"imports", texts({"package:app/app.dart", "dart:io", "src/config.dart"})},
                               {"functions", bj::array{member("main", "function", 3)}}});
    files.push_back(bj::object{{"path", "lib/app.dart"}, {"library", "app"},
                               {"imports", texts({"src/models/model_0.dart", "package:flutter/material.dart"})},
                               {"parts", texts({"src/app_part.dart"})},
                               {"classes", bj::array{bj::object{{"name", "App"}, {"extends", "StatelessWidget"},
                                                                {"with", texts({"AppMixin"})}}}}});
    files.push_back(bj::object{{"path", "lib/src/app_part.dart"}, {"partOf", "../app.dart"},
                               {"classes", bj::array{bj::object{{"name", "AppMixin"}, {"kind", "mixin"}, {"on", "App"}}}}});
    // The first entry is an extension without a name. It is on String, which is no class of this
    // outline, so it must not get an "on" edge.
    files.push_back(bj::object{{"path", "lib/src/config.dart"},
                               {"variables", bj::array{member("kDebug", "", 1), member("kVersion", "", 2)}},
                               {"classes", bj::array{bj::object{{"kind", "extension"}, {"on", "String"}},
                                                     bj::object{{"name", "Config"}, {"line", 9}}}}});
    files.push_back(bj::object{{"path", "lib/src/models/base.dart"},
                               {"classes", bj::array{bj::object{{"name", "Model"}, {"abstract", true},
                                                                {"members", bj::array{member("id", "field", 2)}}}}}});
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Model" + std::to_string(i);
        bj::array imports = texts({"base.dart", "../утилиты/строки.dart"});
        // Model0 has no predecessor, so the chain of models gives nine imports and not ten.
        if (i > 0) imports.emplace_back("model_" + std::to_string(i - 1) + ".dart");
        // The base class is written with an import prefix and a type argument, as in
        // "base.Model<Model3>". It must still be matched to the class Model, while Equatable and
        // Comparable have no match in the outline.
        files.push_back(bj::object{
            {"path", "lib/src/models/model_" + std::to_string(i) + ".dart"},
            {"imports", imports},
            {"classes", bj::array{bj::object{
                            {"name", name}, {"line", 5}, {"extends", "base.Model<" + name + ">"},
                            {"with", texts({"Equatable"})}, {"implements", texts({"Comparable<" + name + ">"})},
                            {"members", bj::array{member("id", "field", 6), member("toJson", "method", 8),
                                                  member("fromJson", "constructor", 12, true)}}}}}});
    }
    files.push_back(bj::object{{"path", "lib/src/утилиты/строки.dart"},
                               {"classes", bj::array{bj::object{{"name", "Строки"},
                                                                {"members", bj::array{member("обрезать", "method", 4)}}}}}});
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Widget" + std::to_string(i);
        const std::string file = "widget_" + std::to_string(i) + ".dart";
        // Of the four imports just the model's gives an edge: the first is an external package,
        // the third climbs out of the tree and the last names the file itself.
        files.push_back(bj::object{
            {"path", "lib/src/widgets/" + file},
            {"imports", texts({"package:flutter/material.dart", "package:app/src/models/model_" + std::to_string(i) + ".dart",
                               "../../../../../../etc/passwd", file})},
            {"classes", bj::array{bj::object{{"name", name}, {"extends", "StatefulWidget"}},
                                  bj::object{{"name", "_" + name + "State"}, {"extends", "State<" + name + ">"}},
                                  bj::object{{"kind", "extension"}, {"on", name}}}}});
    }
    // The type argument contains the words "extends Model". Neither they nor Iterable may produce
    // an edge, which the counts of "extends" and "implements" check.
    files.push_back(bj::object{{"path", "lib/src/repo.dart"},
                               {"classes", bj::array{bj::object{{"name", "Repo"}, {"kind", "class"},
                                                                {"implements", texts({"Iterable<T extends Model>"})}}}}});
    // The two files under test/ are left out of a run on "lib" and counted in a run on the whole
    // mount, which then has 29 files and 49 classes.
    files.push_back(bj::object{{"path", "test/model_test.dart"}, {"imports", texts({"package:app/src/models/model_1.dart"})},
                               {"classes", bj::array{bj::object{{"name", "_FakeModel"}, {"extends", "Model<int>"}}}}});
    files.push_back(bj::object{{"path", "test/widget_test.dart"}, {"imports", texts({"../lib/main.dart"})},
                               {"classes", bj::array{bj::object{{"name", "_Tester"}}}}});
    return {{"ok", true}, {"files", std::move(files)}, {"problems", 2}};
}

// Each test starts from the user's workspace "w" and the project outline stored for agent "bot"
// and mount "app". The helpers read the result from the server and not from the tool's answer, so
// they show what was really written.
class CodeSchema : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("w", parseJson(kWorkspace));
        server->putOutline("bot", "app", projectOutline());
    }

    bj::object call(const bj::object& arguments) {
        // Emptying the log first makes trail() show the requests of this call alone.
        server->clearRequests();
        return session().callTool("code_schema", arguments);
    }

    std::string succeed(const bj::object& arguments) {
        const bj::object result = call(arguments);
        EXPECT_FALSE(isError(result)) << toJson(arguments) << ": " << resultText(result);
        return resultText(result);
    }

    // Returns a copy, so later writes on the server do not change a bundle that a test already
    // holds.
    bj::object stored() const { return server->readWorkspace("w")->as_object(); }

    std::vector<std::string> trail() const {
        std::vector<std::string> lines;
        // A request is logged with its method and its full target, so the expected lines also fix
        // the order and encoding of the query.
        for (const auto& request : server->requests()) lines.push_back(request.method + " " + request.target);
        return lines;
    }

    std::vector<std::string> topLevelKeys() const {
        std::vector<std::string> keys;
        // The copy needs a name: the loop refers to an array inside it, and a temporary could be
        // gone before the loop begins.
        const bj::object bundle = stored();
        for (const bj::value& record : bundle.at("tree").as_array()) keys.push_back(qb::nodeKey(record.as_object()));
        return keys;
    }

    // The records of the group with this key, and how many there are.
    std::set<std::string> keysUnder(const std::string& groupKey) const {
        const bj::object bundle = stored();
        std::set<std::string> keys;
        // The key must name a stored node, because the pointer from findNode is dereferenced at
        // once.
        qb::collectSubtreeKeys(*qb::findNode(bundle, groupKey), keys);
        return keys;
    }
};

// The blanks around the agent and the slashes around the path are there on purpose: the request
// must carry plain "bot" and "lib", and the group's key must be built from those.
const bj::object kLibRun{{"ws", "w"}, {"agent", " bot "}, {"mount", "app"}, {"path", "/lib/"}};

TEST_F(CodeSchema, FirstRunAddsOneGroupOfTheOutlineAfterTheUsersContent) {
    EXPECT_EQ(succeed(kLibRun), "группа code-bot_app_lib::parse: файлов 27, классов 47, не разобрано 2");
    // The outline is fetched before the workspace is touched. The workspace is read twice, and one
    // write follows the second read.
    EXPECT_EQ(trail(), (std::vector<std::string>{"GET /workspaces/w/agent/bot/outline?mount=app&path=lib&lang=dart",
                                                 "GET /workspaces/w", "GET /workspaces/w", "POST /workspaces/w"}));
    const bj::object bundle = stored();
    // The seeded workspace has assetsB64, and the stored bundle must be without it after the run.
    EXPECT_FALSE(bundle.contains("assetsB64"));
    // The generated group comes after the user's own, so existing content keeps its place in the
    // order.
    EXPECT_EQ(topLevelKeys(), (std::vector<std::string>{"global::mine", "code-bot_app_lib::parse"}));
    const bj::object& group = bundle.at("tree").at(1).as_object();
    EXPECT_EQ(group.at("name").as_string(), "Код: bot/app/lib");
    // One child of the group for each of the 27 files.
    EXPECT_EQ(group.at("children").as_array().size(), 27u);

    // The workspace's own type stays; the other two code types join it.
    EXPECT_EQ(toJson(bundle.at("types").at(0)), R"({"id":"code-class","name":"Мой класс","fields":[]})");
    std::vector<std::string> typeIds;
    for (const bj::value& type : bundle.at("types").as_array()) typeIds.push_back(textFormOf(type.as_object(), "id"));
    // The workspace already has a type "code-class", so its definition is left alone and only the
    // two missing types are appended.
    EXPECT_EQ(typeIds, (std::vector<std::string>{"code-class", "code-member", "code-file"}));

    // The user's edge first; every generated edge joins two records of the
    // group, never a file to itself, and nothing points outside the outline.
    const std::set<std::string> inGroup = keysUnder("code-bot_app_lib::parse");
    const bj::array& edges = bundle.at("edges").as_array();
    // The checks below read the first edge and then start at index 1, so an empty list must stop
    // the test here.
    ASSERT_GT(edges.size(), 1u);
    EXPECT_EQ(toJson(edges.at(0)), R"({"namespace":"global","id":"e1","start":"global::mine","end":"global::note"})");
    // A multiset, because the number of edges with the same label is what is checked.
    std::multiset<std::string> labels;
    for (std::size_t i = 1; i < edges.size(); ++i) {
        const bj::object& edge = edges.at(i).as_object();
        const std::string start = textFormOf(edge, "start");
        const std::string end = textFormOf(edge, "end");
        EXPECT_TRUE(inGroup.contains(start) && inGroup.contains(end)) << toJson(edge);
        EXPECT_NE(start, end);
        labels.insert(textFormOf(edge, "label"));
    }
    // Model1..9 import their predecessor, and all ten import base and the
    // strings file; main imports app and config; app imports model_0;
    // each widget imports its model.
    EXPECT_EQ(labels.count("import"), 9u + 20u + 2u + 1u + 10u);
    // The part is declared on both sides, by "parts" in app.dart and "partOf" in app_part.dart,
    // and must still be drawn as one edge.
    EXPECT_EQ(labels.count("part"), 1u);
    // Each model extends Model; App mixes in AppMixin, which is on App; each
    // widget state extends... nothing of the outline (State is external);
    // each anonymous extension is on its widget.
    EXPECT_EQ(labels.count("extends"), 10u);
    EXPECT_EQ(labels.count("with"), 1u);
    // Ten widget extensions and the mixin on App make 11; the extension on String adds nothing.
    EXPECT_EQ(labels.count("on"), 11u);
    // Comparable and Iterable are not classes of the outline, so "implements" stays in the cards'
    // values without an edge.
    EXPECT_EQ(labels.count("implements"), 0u);

    // The key joins the file's path and the class name. Slashes and dots turn into underscores, so
    // lib/src/models/model_3.dart gives f_lib_src_models_model_3_dart, followed by "__Model3".
    const auto* model = qb::findNode(bundle, "code-bot_app_lib::f_lib_src_models_model_3_dart__Model3");
    ASSERT_NE(model, nullptr);
    // The values keep the types as the outline wrote them, with prefix and type arguments, even
    // though the edge was matched by the bare name Model.
    EXPECT_EQ(toJson(model->at("values")),
              R"({"name":"Model3","kind":"class","file":"lib/src/models/model_3.dart","line":5,)"
              R"("extends":"base.Model<Model3>","with":["Equatable"],"implements":["Comparable<Model3>"],)"
              R"("source":"agent:bot/app/lib"})");
    EXPECT_EQ(model->at("children").as_array().size(), 3u);
    // An extension without a name still needs a key; this one is the third class of its file and
    // ends in "anon3".
    EXPECT_NE(qb::findNode(bundle, "code-bot_app_lib::f_lib_src_widgets_widget_4_dart__anon3"), nullptr);
}

TEST_F(CodeSchema, TheSceneReadsBackWithEveryCardInsideTheGroup) {
    succeed(kLibRun);
    // The limit is set far above the 47 classes so that the list is not cut short.
    const std::string classes = resultText(
        session().callTool("get_scene", bj::object{{"ws", "w"}, {"typeId", "code-class"}, {"limit", 1000}}));
    EXPECT_TRUE(classes.starts_with("узлов: 47\n")) << classes;
    // Each Cyrillic letter becomes one underscore in the key. After "src" come 16 of them: slash,
    // seven letters, slash, six letters and a dot. After "dart" come the two separators and six
    // for the class name, which stays readable in the card's own name.
    EXPECT_NE(classes.find("code-bot_app_lib::f_lib_src________________dart________ | code-class «Строки» | "),
              std::string::npos)
        << classes;
    // The query looks for lines whose parent key begins with "g_", so a count of 27 says that each
    // file's card lies inside a group of its own.
    const std::string files = resultText(
        session().callTool("get_scene", bj::object{{"ws", "w"}, {"typeId", "code-file"}, {"query", "⊂ code-bot_app_lib::g_"}}));
    EXPECT_TRUE(files.starts_with("узлов: 27\n")) << files;
}

TEST_F(CodeSchema, ARepeatReplacesTheGroupAndKeepsWhatOthersChanged) {
    succeed(kLibRun);
    // The whole bundle is compared as text, so a repeat must give the same ids, positions and
    // order, not merely the same number of records.
    const std::string first = toJson(stored());
    succeed(kLibRun);
    EXPECT_EQ(toJson(stored()), first);

    // Someone adds a card between the tool's two reads of the workspace: the
    // write starts from the second read, so the card stays.
    auto gate = std::make_shared<dev::FaultGate>();
    // Faults for a route are used up in turn. The first read gets one without any delay, so that
    // the held one falls on the second read.
    server->injectFault(dev::Route::ReadWorkspace, dev::Fault::delayed(std::chrono::milliseconds(0)));
    server->injectFault(dev::Route::ReadWorkspace, dev::Fault::heldUntil(gate));
    server->clearRequests();
    // Sent without waiting for the answer, since the tool stays blocked until the gate opens. The
    // id "held" finds the answer later.
    session().send("tools/call", bj::object{{"name", "code_schema"}, {"arguments", kLibRun}}, "held");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits until the outline request and both reads are logged, which means that the second read
    // has arrived and is being held. The deadline keeps a failure from hanging the test.
    while (trail().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(trail().size(), 3u);
    bj::object edited = stored();
    edited.at("tree").as_array().push_back(bj::object{{"namespace", "global"}, {"id", "late"}, {"type", "rect"}});
    // The edit must be stored before the gate opens, so that the held read returns the late card.
    server->putWorkspace("w", edited);
    gate->open();
    const bj::object answer = session().answerTo("held");
    EXPECT_FALSE(isError(answer.at("result").as_object())) << toJson(answer);
    // The late card comes before the generated group because the run removes the old group and
    // appends the new one at the end.
    EXPECT_EQ(topLevelKeys(), (std::vector<std::string>{"global::mine", "global::late", "code-bot_app_lib::parse"}));
}

TEST_F(CodeSchema, AGroupMovedIntoAnotherStaysAndTheNextRunAddsANewOne) {
    succeed(kLibRun);
    bj::object bundle = stored();
    bj::array& tree = bundle.at("tree").as_array();
    // Copies the group out before the erase. The erase shifts only what follows it, so index 0
    // below is still the user's group.
    bj::value moved = tree.at(1);
    tree.erase(tree.begin() + 1);
    tree.at(0).as_object().at("children").as_array().push_back(std::move(moved));
    server->putWorkspace("w", bundle);

    succeed(kLibRun);
    // A run replaces its group at the top level only. The one moved into the user's group is the
    // user's now, so a new one is added beside it.
    EXPECT_EQ(topLevelKeys(), (std::vector<std::string>{"global::mine", "code-bot_app_lib::parse"}));
    // The two groups share a key, and the lookup meets the nested one first because it comes
    // earlier in the tree.
    EXPECT_EQ(qb::parentKeyOf(stored(), "code-bot_app_lib::parse"), "global::mine");
    std::size_t groups = 0;
    // The entries of flattenTree point into this bundle, so it is kept in a variable for the whole
    // loop.
    const bj::object afterRepeat = stored();
    for (const auto& entry : qb::flattenTree(afterRepeat.at("tree").as_array()))
        groups += qb::nodeKey(*entry.node) == "code-bot_app_lib::parse" ? 1 : 0;
    EXPECT_EQ(groups, 2u);
}

TEST_F(CodeSchema, OtherFoldersAndLanguagesGetGroupsOfTheirOwn) {
    // Without a path the whole mount is drawn, and the key ends in an underscore where the path
    // would follow.
    EXPECT_EQ(succeed(bj::object{{"ws", "w"}, {"agent", "bot"}, {"mount", "app"}}),
              "группа code-bot_app_::parse: файлов 29, классов 49, не разобрано 2");
    // Blanks around the language are dropped before it goes into the request. The outline stored
    // for the test is the same for every language, so the folder test/ still gives its two files.
    EXPECT_EQ(succeed(bj::object{{"ws", "w"}, {"agent", "bot"}, {"mount", "app"}, {"path", "test"}, {"lang", " python "}}),
              "группа code-bot_app_test::parse: файлов 2, классов 2, не разобрано 2");
    EXPECT_EQ(trail().front(), "GET /workspaces/w/agent/bot/outline?mount=app&path=test&lang=python");
    EXPECT_EQ(topLevelKeys(),
              (std::vector<std::string>{"global::mine", "code-bot_app_::parse", "code-bot_app_test::parse"}));
    const bj::object bundle = stored();
    // A language other than the default appears in the group's name and in the cards' values. The
    // run on "lib" above asked for dart and has neither.
    EXPECT_EQ(qb::findNode(bundle, "code-bot_app_test::parse")->at("name").as_string(), "Код: bot/app/test · python");
    EXPECT_EQ(qb::findNode(bundle, "code-bot_app_test::f_test_model_test_dart")->at("values").at("lang").as_string(),
              "python");
}

TEST_F(CodeSchema, ACyrillicSeedKeepsTheNamespaceAnEarlierVersionWrote) {
    // The outline has no "problems" and its one file no classes, so the summary shows zero classes
    // and leaves out the count of unparsed files.
    server->putOutline("бот", "проект", bj::object{{"ok", true}, {"files", bj::array{bj::object{{"path", "lib/a.dart"}}}}});
    const bj::object arguments{{"ws", "w"}, {"agent", "бот"}, {"mount", "проект"}, {"path", "lib"}};
    bj::object bundle = stored();
    // In the older namespace each Cyrillic letter is an underscore: three for the agent, one
    // between, six for the mount and one more make the 11 before "lib".
    bundle.at("tree").as_array().push_back(
        bj::object{{"namespace", "code-___________lib"}, {"id", "parse"}, {"type", "group"}, {"name", "old"}});
    server->putWorkspace("w", bundle);

    EXPECT_EQ(succeed(arguments), "группа code-___________lib::parse: файлов 1, классов 0");
    // The names travel as percent-encoded UTF-8, two bytes for each Cyrillic letter.
    EXPECT_EQ(trail().front(),
              "GET /workspaces/w/agent/%D0%B1%D0%BE%D1%82/outline?mount=%D0%BF%D1%80%D0%BE%D0%B5%D0%BA%D1%82&path=lib&lang=dart");
    // The old group is found by its namespace and replaced, so the workspace does not end up with
    // a second group for the same folder.
    EXPECT_EQ(topLevelKeys(), (std::vector<std::string>{"global::mine", "code-___________lib::parse"}));

    // Without the old namespace the current one is used.
    server->putWorkspace("w", parseJson(kWorkspace));
    // The current namespace keeps the Cyrillic letters and is chosen when the bundle has no group
    // under the older one.
    EXPECT_EQ(succeed(arguments), "группа code-бот_проект_lib::parse: файлов 1, классов 0");
}

TEST_F(CodeSchema, FailuresWriteNothing) {
    // Four outlines that cannot be drawn: a failure with a message, one without, an answer that is
    // not an object, and a list of classes that is a string. When there is no message, the answer
    // itself is shown.
    server->putOutline("bot", "failing", bj::object{{"ok", false}, {"error", "mount not readable"}});
    server->putOutline("bot", "silent", bj::object{{"ok", false}});
    server->putOutline("bot", "list", bj::array{1});
    server->putOutline("bot", "bad", bj::object{{"ok", true}, {"files", bj::array{bj::object{{"path", "a"}, {"classes", "A"}}}}});
    struct Case {
        bj::object arguments;
        std::optional<std::pair<dev::Route, dev::Fault>> fault;
        std::string text;
    };
    // The cases cover each stage at which a run can stop: missing arguments, the outline request,
    // the outline's contents, reading the workspace and writing it. Blank and null arguments count
    // as missing.
    const std::vector<Case> cases{
        {{{"ws", "w"}, {"agent", " "}, {"mount", "app"}}, std::nullopt, "нужны agent и mount"},
        {{{"ws", "w"}, {"agent", "bot"}}, std::nullopt, "нужны agent и mount"},
        {{{"ws", "w"}, {"agent", "bot"}, {"mount", nullptr}}, std::nullopt, "нужны agent и mount"},
        {{{"ws", "w"}, {"agent", "nobody"}, {"mount", "app"}}, std::nullopt, "схема кода: no mount app of agent nobody"},
        {{{"ws", "w"}, {"agent", "bot"}, {"mount", "failing"}}, std::nullopt, "схема кода: mount not readable"},
        {{{"ws", "w"}, {"agent", "bot"}, {"mount", "silent"}}, std::nullopt, "схема кода: {ok: false}"},
        {{{"ws", "w"}, {"agent", "bot"}, {"mount", "list"}}, std::nullopt, "схема кода: 200 [1]"},
        {{{"ws", "w"}, {"agent", "bot"}, {"mount", "app"}},
         std::pair{dev::Route::AgentOutline, dev::Fault::withStatus(502, "<html>Bad gateway</html>", "text/html")},
         "схема кода: 502 <html>Bad gateway</html>"},
        {{{"ws", "w"}, {"agent", "bot"}, {"mount", "bad"}}, std::nullopt,
         R"(ошибка: code outline: "classes" of file "a" must be a list or null, not string)"},
        {{{"ws", "nope"}, {"agent", "bot"}, {"mount", "app"}}, std::nullopt, "воркспейс nope: 404 {error: no workspace nope}"},
        {{{"ws", ""}, {"agent", "bot"}, {"mount", "app"}}, std::nullopt, "нужен ws"},
        {{{"ws", "w"}, {"agent", "bot"}, {"mount", "app"}}, std::pair{dev::Route::WriteWorkspace, dev::Fault::withStatus(500)},
         "запись w: 500 {error: injected 500}"},
    };
    // Taken once before the loop, so each case is compared with the untouched workspace and a
    // write by one case cannot hide behind the next.
    const std::string before = toJson(stored());
    for (const Case& c : cases) {
        // Injected right before the call, so that the fault meets this case's request.
        if (c.fault) server->injectFault(c.fault->first, c.fault->second);
        const bj::object result = call(c.arguments);
        EXPECT_TRUE(isError(result)) << toJson(c.arguments);
        EXPECT_EQ(resultText(result), c.text) << toJson(c.arguments);
        EXPECT_EQ(toJson(stored()), before) << toJson(c.arguments);
        // A missing agent or mount is found before anything is sent, so the log must be empty.
        if (c.text == "нужны agent и mount") {
            EXPECT_TRUE(trail().empty()) << toJson(c.arguments);
        }
    }
}

// Outlines come from outside: wrong types, huge lists, deep paths, any
// characters, imports that leave the tree. Each either draws or fails with
// a clear message; the server keeps serving.
TEST_F(CodeSchema, HostileOutlinesDrawOrFailCleanly) {
    std::string deepPath;
    // Builds a path 300 folders deep, which would expose a limit on nesting or on the length of
    // keys.
    for (int i = 0; i < 300; ++i) deepPath += "d" + std::to_string(i) + "/";
    deepPath += "x.dart";
    bj::array manyImports;
    // Odd entries name the importing file itself and even ones climb out of the tree, so none of
    // the 20000 may become an edge.
    for (int i = 0; i < 20000; ++i) manyImports.emplace_back(i % 2 ? "x.dart" : "../../../../../../../../../../outside.dart");
    bj::array manyMembers;
    // The names hold a quote, a line break and a backslash, which must be escaped properly on the
    // way into the workspace.
    for (int i = 0; i < 3000; ++i) manyMembers.push_back(bj::object{{"name", "m\"\n\\" + std::to_string(i)}, {"line", i}});
    // The s suffix keeps the zero character inside the strings, where a plain literal would end at
    // it. The outline also has a path that is a number, a line number near the end of a double's
    // range, and list entries that are a string and null.
    const bj::object outline{
        {"ok", true},
        {"problems", "3 files"},
        {"files", bj::array{
                      bj::object{{"path", deepPath}, {"imports", manyImports}, {"parts", texts({deepPath, "/" + deepPath})}},
                      bj::object{{"path", "a::b/c d\0.dart"s},
                                 {"classes", bj::array{bj::object{{"name", "::\0<>\"😀"s}, {"members", manyMembers},
                                                                  {"extends", "::\0<>\"😀"s}, {"line", -1e308}}}}},
                      bj::object{{"path", 17}, {"lines", true}, {"imports", texts({"package:", "package:/", "package:a/"})}},
                      bj::object{{"path", "dup/x"}}, bj::object{{"path", "dup-x"}},
                      "not a file", nullptr}}};
    server->putOutline("bot", "hostile", outline);
    // All seven entries count as files, even the string and the null one. The text given in
    // "problems" is passed on as it stands, although a number is usual.
    EXPECT_EQ(succeed(bj::object{{"ws", "w"}, {"agent", "bot"}, {"mount", "hostile"}}),
              "группа code-bot_hostile_::parse: файлов 7, классов 1, не разобрано 3 files");
    const bj::object bundle = stored();
    // The deep file's imports name itself or nothing of the outline, the
    // class extends a name no class has, and "package:" without a tail
    // names nothing: no edge but the user's.
    EXPECT_EQ(bundle.at("edges").as_array().size(), 1u);

    // Paths that differ only in characters outside the letters and digits
    // would share their ids; the later one is numbered, so each key names
    // one record.
    std::map<std::string, std::size_t> keys;
    for (const auto& entry : qb::flattenTree(bundle.at("tree").as_array())) ++keys[qb::nodeKey(*entry.node)];
    EXPECT_EQ(keys["code-bot_hostile_::g_dup_x"], 1u);
    EXPECT_EQ(keys["code-bot_hostile_::g_dup_x-2"], 1u);
    // Goes over the whole workspace, so the user's records are covered by the same rule as the
    // generated ones.
    for (const auto& [key, count] : keys) EXPECT_EQ(count, 1u) << key;

    // A list where the outline needs one fails; so does a list of the wrong kind.
    for (const char* bad : {R"({"ok": true, "files": "lib"})", R"({"ok": true, "files": [{"path": "a", "imports": {"x": 1}}]})",
                            R"({"ok": true, "files": [{"classes": [{"members": 3}]}]})"}) {
        // Replaces the outline under the same name, so each bad form is met by an otherwise
        // identical call.
        server->putOutline("bot", "hostile", parseJson(bad));
        const bj::object result = call(bj::object{{"ws", "w"}, {"agent", "bot"}, {"mount", "hostile"}});
        EXPECT_TRUE(isError(result)) << bad;
        EXPECT_TRUE(resultText(result).starts_with("ошибка: code outline: \"")) << resultText(result);
        // The last request is a read, so the run stopped before its write.
        EXPECT_EQ(trail().back(), "GET /workspaces/w") << bad;
    }
    // Shows that the same session still answers after all the failures and that the user's note
    // can still be read: a found node comes back as a JSON object.
    EXPECT_EQ(resultText(session().callTool("get_node", bj::object{{"ws", "w"}, {"key", "global::note"}})).substr(0, 1), "{");
}

}  // namespace
