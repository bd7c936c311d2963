// The read tools through the real binary against the local canvas server:
// exact texts for seeded workspaces, failures and lenient argument reading.
#include "canvas_test.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <boost/json/serialize.hpp>

#include <algorithm>

using quorvel::test_support::CanvasTest;
namespace bj = boost::json;
namespace dev = quorvel::canvas_dev;

namespace {

// Nested groups, a card inside a card, a secret card, Cyrillic names, a
// record without namespace, a repeated key whose second record has a child,
// and entries of "tree", "children" and "edges" that are not objects.
const char* const kDemo = R"({"version": 1, "title": "Demo", "realtime": true, "assetsB64": "AAAA",
  "tree": [
    {"namespace": "global", "id": "outer", "type": "group", "name": "План работ", "x": 1000, "y": 0, "width": 900, "height": 700, "children": [
      {"namespace": "global", "id": "inner", "type": "group", "x": 100, "y": 50, "width": 400, "height": 300, "children": [
        {"namespace": "global", "id": "leaf", "type": "rect", "x": 10, "y": 20, "width": 40, "height": 30, "text": "Шаг 1\nи 2"}
      ]},
      "stray text",
      {"namespace": "global", "id": "card", "type": "typed", "typeId": "note", "name": "Заметка", "x": 12.34, "y": 0.05, "width": 240, "height": 120.5,
       "values": {"body": "текст", "tags": ["a"], "n": 3}, "children": [
        {"namespace": "global", "id": "nested", "type": "typed", "typeId": "value", "fieldId": "body", "x": 8, "y": -0.05, "width": 200, "height": 40, "values": {"value": 42}}
      ]}
    ]},
    {"namespace": "global", "id": "vault", "type": "typed", "typeId": "secret", "name": "Пароль", "x": -20, "y": -30, "width": 240, "height": 80,
     "values": {"cipher": "s3cr3t", "login": "admin"}},
    {"id": "orphan", "type": "oval", "x": 5, "y": 5, "width": 10, "height": 10},
    {"namespace": "global", "id": "leaf", "type": "rect", "x": 1, "y": 2, "width": 3, "height": 4, "children": [
      {"namespace": "global", "id": "under-dup", "type": "rect", "x": 1, "y": 1}
    ]},
    [{"namespace": "global", "id": "hidden"}],
    42
  ],
  "edges": [
    {"namespace": "global", "id": "e1", "start": "global::card", "end": "global::vault", "role": "data", "endField": "login", "label": "вход"},
    "not an edge",
    {"namespace": "global", "id": "e2", "start": "global::leaf", "end": "global::card"}
  ]})";

// The expected scene lines read key, type with name, absolute position and size, parent, then text
// or values. A typed record shows its typeId in place of "typed".
const std::string kOuter = "global::outer | group «План работ» | 1000,0 900×700";
// Positions add up along the parents: 1000 + 100 and 0 + 50 give 1100,50. Without a name the «»
// part is left out.
const std::string kInner = "global::inner | group | 1100,50 400×300 ⊂ global::outer";
// The origin is 1100 + 10 and 50 + 20. The line break in the text becomes a space, which keeps one
// node to one line.
const std::string kLeaf = "global::leaf | rect | 1110,70 40×30 ⊂ global::inner | text=Шаг 1 и 2";
// Coordinates are rounded to one decimal: 1000 + 12.34 prints as 1012.3 and 0.05 as 0.1. The list
// in tags is left out, while the text and the number are shown.
const std::string kCard = "global::card | note «Заметка» | 1012.3,0.1 240×120.5 ⊂ global::outer | body=текст, n=3";
const std::string kNested = "global::nested | value | 1020.3,0 200×40 ⊂ global::card | value=42";
// The cipher of a secret is masked in the scene; its login stays readable.
const std::string kVault = "global::vault | secret «Пароль» | -20,-30 240×80 | cipher=•••, login=admin";
// A missing namespace is written as null, and the tools accept null::orphan as the key.
const std::string kOrphan = "null::orphan | oval | 5,5 10×10";
// This second leaf keeps its own place at 1,2, but its child is placed from the first leaf: 1110 +
// 1 and 70 + 1 give 1111,71.
const std::string kLeafAgain = "global::leaf | rect | 1,2 3×4";
// The parent's key names two records; its origin is that of the first.
const std::string kUnderDup = "global::under-dup | rect | 1111,71 null×null ⊂ global::leaf";
// The role goes in brackets, the field at the far end after a second arrow and the label in
// quotes. The next edge has none of these and shows just its two keys.
const std::string kEdge1 = "edge e1: global::card → global::vault [data] → login «вход»";
const std::string kEdge2 = "edge e2: global::leaf → global::card";

std::string lines(std::initializer_list<std::string> parts) {
    std::string out;
    // The break goes before each part except the first, so there is no trailing newline, just as
    // in the tools' texts.
    for (const auto& part : parts) out += (out.empty() ? "" : "\n") + part;
    return out;
}

// text() and failure() are opposites: one expects a success, the other a tool error. Both return
// the message even when that expectation fails, so the caller's comparison still runs and shows
// what came back.
class ReadTools : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("demo", quorvel::json::parseJson(kDemo));
    }

    // The text of a successful call.
    std::string text(const std::string& tool, bj::object arguments) {
        const bj::object result = session().callTool(tool, std::move(arguments));
        EXPECT_FALSE(isError(result)) << tool << ": " << resultText(result);
        return resultText(result);
    }

    // The text of a call that failed as a tool error.
    std::string failure(const std::string& tool, bj::object arguments) {
        const bj::object result = session().callTool(tool, std::move(arguments));
        EXPECT_TRUE(isError(result)) << tool << ": " << resultText(result);
        return resultText(result);
    }
};

}  // namespace

TEST_F(ReadTools, GetSceneShowsEveryNodeInPreOrderThenEdges) {
    // The stray text, the 42 and the nested array are not counted, and global::hidden inside that
    // array is not reached. Likewise only two of the three entries in "edges" are edges.
    EXPECT_EQ(text("get_scene", {{"ws", "demo"}}),
              lines({"узлов: 9, рёбер: 2", kOuter, kInner, kLeaf, kCard, kNested, kVault, kOrphan, kLeafAgain, kUnderDup,
                     kEdge1, kEdge2}));
}

TEST_F(ReadTools, GetSceneFiltersWithoutEdges) {
    struct Case {
        bj::object arguments;
        std::string text;
    };
    // The query is matched without regard to case, Cyrillic included, against the printed line.
    // That is why "outer" also finds the inner group, whose line names its parent, and "⊂
    // global::leaf" finds a child. The typeId matches plain types such as rect as well. A filtered
    // answer drops the edges and their count.
    const std::vector<Case> cases{
        {{{"ws", "demo"}, {"query", "ПЛАН"}}, lines({"узлов: 1", kOuter})},
        {{{"ws", "demo"}, {"query", "заметка"}}, lines({"узлов: 1", kCard})},
        {{{"ws", "demo"}, {"query", "NULL::"}}, lines({"узлов: 1", kOrphan})},
        {{{"ws", "demo"}, {"query", "⊂ global::leaf"}}, lines({"узлов: 1", kUnderDup})},
        {{{"ws", "demo"}, {"typeId", "secret"}}, lines({"узлов: 1", kVault})},
        {{{"ws", "demo"}, {"typeId", "rect"}}, lines({"узлов: 3", kLeaf, kLeafAgain, kUnderDup})},
        {{{"ws", "demo"}, {"typeId", "group"}, {"query", "outer"}}, lines({"узлов: 2", kOuter, kInner})},
        {{{"ws", "demo"}, {"typeId", "nothing"}}, "узлов: 0"},
        // Null filters count as not given.
        {{{"ws", "demo"}, {"typeId", nullptr}, {"query", nullptr}, {"limit", 1}}, lines({"узлов: 1, рёбер: 1", kOuter, kEdge1})},
    };
    for (const auto& c : cases) EXPECT_EQ(text("get_scene", c.arguments), c.text) << bj::serialize(c.arguments);
}

TEST_F(ReadTools, GetSceneLimitsNodeAndEdgeLines) {
    bj::array tree;
    bj::array edges;
    // 250 of each is more than the default limit of 200, so the default and a limit beyond the
    // total give different counts.
    for (int i = 0; i < 250; ++i) {
        tree.push_back(bj::object{{"namespace", "g"}, {"id", "n" + std::to_string(i)}, {"type", "rect"}, {"x", i}});
        edges.push_back(bj::object{{"id", "e" + std::to_string(i)}, {"start", "g::n0"}, {"end", "g::n1"}});
    }
    server->putWorkspace("big", bj::object{{"tree", tree}, {"edges", edges}});
    // The text has no final newline, so the lines number one more than the breaks: with a limit of
    // 3 there are 6 breaks and 7 lines, namely the counts, 3 nodes and 3 edges.
    const auto lineCount = [](const std::string& scene) { return std::count(scene.begin(), scene.end(), '\n') + 1; };

    struct Case {
        bj::value limit;
        std::string counts;
        long lineTotal;
    };
    // The limit applies to nodes and edges separately. Null or a text means the default of 200, a
    // fraction is cut (2.9 gives 2), anything below 1 becomes 1, and a huge number shows the 250
    // that exist.
    const std::vector<Case> cases{
        {nullptr, "узлов: 200, рёбер: 200", 401},
        {"3", "узлов: 200, рёбер: 200", 401},  // a text is not a number
        {3, "узлов: 3, рёбер: 3", 7},
        {2.9, "узлов: 2, рёбер: 2", 5},
        {0, "узлов: 1, рёбер: 1", 3},
        {-4, "узлов: 1, рёбер: 1", 3},
        {1e12, "узлов: 250, рёбер: 250", 501},
    };
    for (const auto& c : cases) {
        const std::string scene = text("get_scene", {{"ws", "big"}, {"limit", c.limit}});
        EXPECT_EQ(scene.substr(0, scene.find('\n')), c.counts) << bj::serialize(c.limit);
        EXPECT_EQ(lineCount(scene), c.lineTotal) << bj::serialize(c.limit);
    }
    const std::string three = text("get_scene", {{"ws", "big"}, {"limit", 3}});
    // The counts tell how many lines are printed, not how many records exist. A missing y counts
    // as 0, while a missing width or height is printed as null.
    EXPECT_EQ(three, lines({"узлов: 3, рёбер: 3", "g::n0 | rect | 0,0 null×null", "g::n1 | rect | 1,0 null×null",
                            "g::n2 | rect | 2,0 null×null", "edge e0: g::n0 → g::n1", "edge e1: g::n0 → g::n1",
                            "edge e2: g::n0 → g::n1"}));
}

TEST_F(ReadTools, GetNodeGivesTheMaskedRecordIndented) {
    // The record comes back as stored, with its keys in order and its position relative to the
    // parent: the card below has x 12.34 where the scene shows 1012.3. Only the cipher is
    // replaced.
    EXPECT_EQ(text("get_node", {{"ws", "demo"}, {"key", "global::vault"}}), R"({
  "namespace": "global",
  "id": "vault",
  "type": "typed",
  "typeId": "secret",
  "name": "Пароль",
  "x": -20,
  "y": -30,
  "width": 240,
  "height": 80,
  "values": {
    "cipher": "•••",
    "login": "admin"
  }
})");
    // A repeated key finds the first record in pre-order; the subtree comes along.
    EXPECT_EQ(text("get_node", {{"ws", "demo"}, {"key", "global::card"}}), R"({
  "namespace": "global",
  "id": "card",
  "type": "typed",
  "typeId": "note",
  "name": "Заметка",
  "x": 12.34,
  "y": 0.05,
  "width": 240,
  "height": 120.5,
  "values": {
    "body": "текст",
    "tags": [
      "a"
    ],
    "n": 3
  },
  "children": [
    {
      "namespace": "global",
      "id": "nested",
      "type": "typed",
      "typeId": "value",
      "fieldId": "body",
      "x": 8,
      "y": -0.05,
      "width": 200,
      "height": 40,
      "values": {
        "value": 42
      }
    }
  ]
})");
    // The first leaf has x 10 and the second x 1, so this fragment tells which of the two was
    // found.
    EXPECT_NE(text("get_node", {{"ws", "demo"}, {"key", "global::leaf"}}).find(R"("x": 10,)"), std::string::npos);
    // The key needs null for the missing namespace, but no such member is added to the record.
    EXPECT_EQ(text("get_node", {{"ws", "demo"}, {"key", "null::orphan"}}), R"({
  "id": "orphan",
  "type": "oval",
  "x": 5,
  "y": 5,
  "width": 10,
  "height": 10
})");
}

TEST_F(ReadTools, NodeTextPicksTheNodesTextOrANamedValue) {
    // Each record isolates one choice between competing texts, including numbers, null and a
    // "values" that is not an object.
    server->putWorkspace("texts", quorvel::json::parseJson(R"({"tree": [
      {"namespace": "t", "id": "shape", "type": "rect", "text": "своё\nслово", "values": {"text": "value text"}},
      {"namespace": "t", "id": "out", "type": "typed", "values": {"text": 5, "outputText": "готово", "markdown": "# md"}},
      {"namespace": "t", "id": "md", "type": "typed", "values": {"markdown": "# Заголовок", "value": "v"}},
      {"namespace": "t", "id": "num", "type": "typed", "values": {"text": 5, "value": 6}},
      {"namespace": "t", "id": "none", "type": "typed", "values": {"value": null}},
      {"namespace": "t", "id": "nullText", "type": "rect", "text": null, "values": "not an object"},
      {"namespace": "t", "id": "vault", "type": "typed", "typeId": "secret", "values": {"cipher": "s3cr3t", "n": 1.0, "list": [1, "a"]}}
    ]})"));
    struct Case {
        bj::object arguments;
        std::string text;
    };
    // Without a field the node's own text wins over its values. Among the values, outputText is
    // preferred to a number in text, and markdown to value; a number in text is still used when
    // there is neither outputText nor markdown. With a field, only the values are searched, so the
    // same shape gives "value text". A null or empty field counts as not given.
    const std::vector<Case> cases{
        {{{"key", "t::shape"}}, "своё\nслово"},
        {{{"key", "t::shape"}, {"field", "text"}}, "value text"},
        {{{"key", "t::out"}}, "готово"},
        {{{"key", "t::md"}}, "# Заголовок"},
        {{{"key", "t::num"}}, "5"},
        {{{"key", "t::none"}}, ""},
        {{{"key", "t::nullText"}}, ""},
        // A named value is given unmasked, in its text form.
        {{{"key", "t::vault"}, {"field", "cipher"}}, "s3cr3t"},
        {{{"key", "t::vault"}, {"field", "n"}}, "1.0"},
        {{{"key", "t::vault"}, {"field", "list"}}, "[1, a]"},
        {{{"key", "t::vault"}, {"field", "missing"}}, ""},
        // A field that is not a text is read by its text form and names no value here.
        {{{"key", "t::vault"}, {"field", bj::array{"cipher"}}}, ""},
        {{{"key", "t::shape"}, {"field", nullptr}}, "своё\nслово"},
        {{{"key", "t::shape"}, {"field", ""}}, "своё\nслово"},
    };
    // Each case is copied because the workspace name is added to its arguments, which the const
    // list would not allow.
    for (auto c : cases) {
        c.arguments["ws"] = "texts";
        EXPECT_EQ(text("node_text", c.arguments), c.text) << bj::serialize(c.arguments);
    }
}

TEST_F(ReadTools, TypesListsSeedTypesThenTheWorkspacesOwn) {
    // The entries test one rule each: secret renames a seed type, "junk" is skipped, custom is
    // new, a null name is printed as empty, and a missing id as null.
    server->putWorkspace("typed", quorvel::json::parseJson(R"({"types": [
      {"id": "secret", "name": "Сейф"}, "junk", {"id": "custom", "name": "Своё"}, {"id": "noname", "name": null}, {"name": "no id"}
    ]})"));
    std::vector<std::string> expected;
    for (const auto& seed : quorvel::types::seedTypes()) {
        const std::string id(seed.at("id").as_string());
        // The renamed secret stays at its place in the seed order and is not listed a second time
        // at the end.
        expected.push_back(id + " — " + (id == "secret" ? "Сейф" : std::string(seed.at("name").as_string())));
    }
    expected.insert(expected.end(), {"custom — Своё", "noname — ", "null — no id"});
    std::string joined;
    for (const auto& line : expected) joined += (joined.empty() ? "" : "\n") + line;
    // 92 seed types and the 3 added by the workspace. A change to the seed catalog has to be
    // matched here.
    ASSERT_EQ(expected.size(), 95u);
    EXPECT_EQ(text("types", {{"ws", "typed"}}), joined);
    EXPECT_EQ(failure("types", {{"ws", "missing"}}), "воркспейс missing: 404 {error: no workspace missing}");
}

TEST_F(ReadTools, ListWorkspacesShowsTitlesAndLiveOnes) {
    server->putWorkspace("plain", bj::object{{"tree", bj::array{}}});
    server->putWorkspace("Старт", bj::object{{"title", "Первый"}, {"realtime", false}});
    // "plain" has no title and is listed by name alone. The live mark follows a true realtime
    // flag, so the false one of the third workspace adds nothing.
    EXPECT_EQ(text("list_workspaces", {}), "demo — Demo (realtime)\nplain\nСтарт — Первый");

    // A fault is set anew before each call, as one request uses it up.
    server->injectFault(dev::Route::ListWorkspaces, dev::Fault::withStatus(503));
    EXPECT_EQ(failure("list_workspaces", {}), "сервер: 503 {error: injected 503}");
    server->injectFault(dev::Route::ListWorkspaces, dev::Fault::notJson());
    // A status of 200 does not make a success: a body that is not JSON is reported with its status
    // and text.
    EXPECT_EQ(failure("list_workspaces", {}), "сервер: 200 this is not JSON");
}

TEST_F(ReadTools, WorkspaceAndNodeFailuresAreToolErrors) {
    // The four tools get the same arguments, although get_scene and types have no use for a key.
    for (const char* tool : {"get_scene", "get_node", "node_text", "types"}) {
        EXPECT_EQ(failure(tool, {{"ws", ""}, {"key", "global::card"}}), "нужен ws") << tool;
        // An empty name is refused outright, but a missing one is read as the text null and looked
        // up on the server, hence the 404 for a workspace of that name.
        EXPECT_EQ(failure(tool, {{"key", "global::card"}}), "воркспейс null: 404 {error: no workspace null}") << tool;
        server->injectFault(dev::Route::ReadWorkspace, dev::Fault::withStatus(500));
        EXPECT_EQ(failure(tool, {{"ws", "demo"}, {"key", "global::card"}}), "воркспейс demo: 500 {error: injected 500}")
            << tool;
        server->injectFault(dev::Route::ReadWorkspace, dev::Fault::notJson());
        EXPECT_EQ(failure(tool, {{"ws", "demo"}, {"key", "global::card"}}), "воркспейс demo: 200 this is not JSON") << tool;
    }
    server->putWorkspace("listed", bj::array{});
    // Valid JSON is not enough either: a workspace has to be an object, and the array is quoted
    // back in the error.
    EXPECT_EQ(failure("get_scene", {{"ws", "listed"}}), "воркспейс listed: 200 []");
    // A missing key is looked up as null and the number 42 as the text 42. Both end as an unknown
    // node, not as a complaint about the argument's type.
    for (const char* tool : {"get_node", "node_text"}) {
        EXPECT_EQ(failure(tool, {{"ws", "demo"}}), "нет узла null") << tool;
        EXPECT_EQ(failure(tool, {{"ws", "demo"}, {"key", "global::hidden"}}), "нет узла global::hidden") << tool;
        EXPECT_EQ(failure(tool, {{"ws", "demo"}, {"key", 42}}), "нет узла 42") << tool;
    }
}

TEST_F(ReadTools, ArgumentsAreReadByTheirTextForm) {
    // The workspace is named by a text, while the calls below pass the number 5, which finds it by
    // its text form.
    server->putWorkspace("5", quorvel::json::parseJson(R"({"tree": [{"namespace": "n", "id": "1", "type": "rect"}]})"));
    EXPECT_EQ(text("get_scene", {{"ws", 5}}), "узлов: 1\nn::1 | rect | 0,0 null×null");
    // A list holding "rect" has a different text form from the word itself, so the type filter
    // matches nothing and the call still succeeds.
    EXPECT_EQ(text("get_scene", {{"ws", 5}, {"typeId", bj::array{"rect"}}}), "узлов: 0");
    // The number 1 is searched for as text and is found in the key n::1.
    EXPECT_EQ(text("get_scene", {{"ws", 5}, {"query", 1}}), "узлов: 1\nn::1 | rect | 0,0 null×null");
    EXPECT_EQ(text("node_text", {{"ws", 5}, {"key", "n::1"}, {"field", bj::array{"x"}}}), "");
}
