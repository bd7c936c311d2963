// The edit tools through the real binary against the local canvas server:
// the records they store, their error texts, lenient arguments, server
// failures, and the whole-bundle write when the server refuses a patch.
#include "canvas_test.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <regex>

using quorvel::test_support::CanvasTest;
namespace bj = boost::json;
namespace dev = quorvel::canvas_dev;
namespace qb = quorvel::bundle;
using quorvel::json::parseJson;
using quorvel::json::toJson;

namespace {

// g1 (world 1000,0) holds g2 (1100,50), which holds the card leaf
// (1110,70). t1 is a card of the workspace's own table type with a slot for
// zq-field only; c1 is a card of the built-in type "class"; s1 a shape. The
// bundle carries embedded assets, which a whole write must leave out.
const char* const kWorkspace = R"({"version": 1,
  "types": [{"id": "zq-table", "name": "Таблица", "fields": [
    {"id": "name", "kind": "string"},
    {"id": "cols", "kind": "subnodes", "childTypeIds": ["zq-field"]}]}],
  "tree": [
    {"namespace": "global", "id": "g1", "type": "group", "x": 1000, "y": 0, "children": [
      {"namespace": "global", "id": "g2", "type": "group", "name": "inner", "x": 100, "y": 50, "width": 400, "height": 300, "children": [
        {"namespace": "global", "id": "leaf", "type": "typed", "typeId": "note", "x": 10, "y": 20, "width": 240, "height": 120, "values": {"a": 0, "b": 2}}
      ]}
    ]},
    {"namespace": "global", "id": "t1", "type": "typed", "typeId": "zq-table", "x": -200, "y": 300, "values": {"name": "users"}, "children": []},
    {"namespace": "global", "id": "c1", "type": "typed", "typeId": "class", "x": 0, "y": 0, "values": {}},
    {"namespace": "flows", "id": "start1", "type": "typed", "typeId": "exec-start", "x": 0, "y": 500, "values": {"hook": "a b/c"}},
    {"namespace": "global", "id": "s1", "type": "rect", "x": 5, "y": 5, "text": "hi"}
  ],
  "edges": [
    {"namespace": "global", "id": "e1", "start": "global::leaf", "end": "global::s1"},
    {"namespace": "global", "id": "e2", "start": "global::s1", "end": "global::t1"}
  ],
  "assetsB64": "AAAA"})";

// Used with regex_match, so the whole key has to fit, not just a part of it. The namespace is
// fixed to global, which holds for the nodes added in the test that uses it.
const std::regex kNodeKey("global::mcp-[0-9a-z]+");

// Each test starts with kWorkspace stored as "w", calls a tool through the session and then looks
// at two things: what the server now holds (stored and the helpers built on it) and which requests
// the tool made (trail, wroteWorkspace, bodyOf). The request helpers cover the last call, since
// call empties the log first. Reading through stored leaves no entry in that log, so the two kinds
// of check can be made in either order.
class EditTools : public CanvasTest {
protected:
    // The base set-up comes first because the next line already uses the server.
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("w", parseJson(kWorkspace));
    }

    // The arguments must be the text of a JSON object; anything else fails in as_object before the
    // tool is reached.
    bj::object call(const std::string& tool, std::string_view arguments) {
        // Without this the requests of earlier calls would stay in the log, and the exact
        // comparisons of trail would fail from the second call of a test on.
        server->clearRequests();
        return session().callTool(tool, parseJson(arguments).as_object());
    }

    // The tool's text, after checking that it was no error.
    std::string succeed(const std::string& tool, std::string_view arguments) {
        // An error is recorded with EXPECT, since ASSERT cannot be used in a function that returns
        // a value. The text is returned even then, so the caller's own comparison shows it too.
        const bj::object result = call(tool, arguments);
        EXPECT_FALSE(isError(result)) << tool << " " << arguments << ": " << resultText(result);
        return resultText(result);
    }

    // Returns a copy taken at this moment, so it does not follow later edits. A pointer found
    // inside an unnamed copy is valid just until the end of that full expression; keep the copy in
    // a variable when the pointer has to live longer. The workspace must exist, because the result
    // is dereferenced unchecked.
    bj::object stored() const { return server->readWorkspace("w")->as_object(); }
    std::string storedText() const { return toJson(stored()); }

    // The stored record with the key, as compact JSON; its clock-made id is
    // replaced by "ID".
    std::string storedRecord(const std::string& key) const {
        // The bundle is kept in a local because record points into it.
        const bj::object bundle = stored();
        const bj::object* record = qb::findNode(bundle, key);
        // A missing node gives a marker text, so the caller's comparison fails with the key in
        // view and no null pointer is followed.
        if (!record) return "<no node " + key + ">";
        bj::object copy = *record;
        // Assigning to an existing key keeps its place in the object, so the order of keys can
        // still be compared. Ids of nested children are left as they are.
        copy["id"] = "ID";
        return toJson(copy);
    }

    std::string storedEdges() const { return toJson(stored().at("edges")); }

    // "METHOD target" of every request of the last call.
    std::vector<std::string> trail() const {
        // The lines stand in the order of the server's log, so comparing the whole list also
        // checks the sequence of requests and that there were no extra ones.
        std::vector<std::string> lines;
        for (const auto& request : server->requests()) lines.push_back(request.method + " " + request.target);
        return lines;
    }

    // Counts both ways of writing "w", the patch and the whole bundle. Reads do not count, and
    // neither does a hook call such as POST /workspaces/w/hook/start1.
    bool wroteWorkspace() const {
        for (const auto& line : trail()) {
            if (line == "POST /workspaces/w" || line == "POST /workspaces/w/patch") return true;
        }
        return false;
    }

    bj::object bodyOf(const std::string& method, const std::string& target) const {
        // The first matching request wins, which is enough as long as a call sends that method and
        // target once.
        for (const auto& request : server->requests()) {
            if (request.method == method && request.target == target) return parseJson(request.body).as_object();
        }
        // ADD_FAILURE marks the test as failed without leaving the function, so an empty object is
        // returned; a later at() on it will throw.
        ADD_FAILURE() << "no " << method << " " << target;
        return {};
    }
};

// The usual path of an edit: one read to work out the change, then one patch with it.
const std::vector<std::string> kPatched{"GET /workspaces/w", "POST /workspaces/w/patch"};
// The path after a refused patch. The second read matters: the change is applied to the fresh
// state and not to the one read first.
const std::vector<std::string> kWrittenWhole{"GET /workspaces/w", "POST /workspaces/w/patch", "GET /workspaces/w",
                                             "POST /workspaces/w"};

TEST_F(EditTools, AddNodePlacesCardsAndShapesInWorldCoordinates) {
    struct Case {
        const char* arguments;
        const char* parent;
        const char* record;
    };
    // The expected records also pin the defaults: 240 by 120 for a card, 160 by 80 for a shape,
    // and world position 0,0 when x and y are not given. That is why the zq-field card under t1,
    // which sits at world (-200, 300), gets local (200, -300): 0 - (-200) and 0 - 300. The comment
    // at world x -200.5 gets local -0.5 in the same way. Under c1 at (0, 0) world and local
    // positions are equal.
    const std::vector<Case> cases{
        {R"({"ws": "w", "typeId": "note", "name": "Plan"})", "",
         R"({"namespace":"global","id":"ID","name":"Plan","x":0,"y":0,"width":240,"height":120,"zIndex":0,"visible":true,"type":"typed","typeId":"note","values":{"name":"Plan"},"children":[]})"},
        {R"({"ws": "w", "shape": "rect", "text": "hi", "x": 12.5, "y": -3})", "",
         R"({"namespace":"global","id":"ID","x":12.5,"y":-3,"width":160,"height":80,"zIndex":0,"visible":true,"type":"rect","text":"hi","children":[]})"},
        // Under a group at world (1100, 50): world (1130, 60) is local (30, 10).
        {R"({"ws": "w", "shape": "oval", "parent": "global::g2", "x": 1130, "y": 60})", "global::g2",
         R"({"namespace":"global","id":"ID","x":30,"y":10,"width":160,"height":80,"zIndex":0,"visible":true,"type":"oval","children":[]})"},
        // A card parent: the slot comes from the workspace's own type ...
        {R"({"ws": "w", "typeId": "zq-field", "parent": "global::t1", "values": {"dtype": "int"}})", "global::t1",
         R"({"namespace":"global","id":"ID","x":200,"y":-300,"width":240,"height":120,"zIndex":0,"visible":true,"type":"typed","typeId":"zq-field","values":{"dtype":"int"},"children":[],"fieldId":"cols"})"},
        // ... or from the built-in catalog ...
        {R"({"ws": "w", "typeId": "member", "parent": "global::c1", "x": 8, "y": 40})", "global::c1",
         R"({"namespace":"global","id":"ID","x":8,"y":40,"width":240,"height":120,"zIndex":0,"visible":true,"type":"typed","typeId":"member","values":{},"children":[],"fieldId":"static_fields"})"},
        // ... or is named, which any child may use.
        {R"({"ws": "w", "shape": "comment", "parent": "global::t1", "field": "name", "x": -200.5, "y": 300})", "global::t1",
         R"({"namespace":"global","id":"ID","x":-0.5,"y":0,"width":160,"height":80,"zIndex":0,"visible":true,"type":"comment","children":[],"fieldId":"name"})"},
    };
    for (const auto& c : cases) {
        const std::string key = succeed("add_node", c.arguments);
        // The tool's whole text must be the key, as the checks below look the node up by it.
        EXPECT_TRUE(std::regex_match(key, kNodeKey)) << key;
        EXPECT_EQ(storedRecord(key), c.record) << c.arguments;
        // An empty parent key stands for a node at the top of the tree, as in the first two cases.
        EXPECT_EQ(qb::parentKeyOf(stored(), key), c.parent) << c.arguments;
        EXPECT_EQ(trail(), kPatched) << c.arguments;
    }
}

TEST_F(EditTools, AddNodeUnderAGroupGoesLastAndCreatesMissingChildren) {
    const std::string first = succeed("add_node", R"({"ws": "w", "shape": "rect", "parent": "global::g2"})");
    // s1 is stored without a "children" list, so the server has to create one to take this node.
    const std::string second = succeed("add_node", R"({"ws": "w", "shape": "rect", "parent": "global::s1"})");
    const bj::object bundle = stored();
    // This is a reference into bundle, which is therefore a named copy.
    const auto& g2Children = qb::findNode(bundle, "global::g2")->at("children").as_array();
    // ASSERT stops the test here if the size is wrong, since the next line reads index 1. The
    // other child is the leaf that was there before.
    ASSERT_EQ(g2Children.size(), 2u);
    EXPECT_EQ(qb::nodeKey(g2Children[1].as_object()), first);
    // Any kind of node may be a parent; a shape gets a list of children.
    EXPECT_EQ(qb::parentKeyOf(bundle, second), "global::s1");
}

TEST_F(EditTools, UpdateNodeMergesValuesAndMovesInWorldCoordinates) {
    // The values are merged key by key: a goes from 0 to 1, b stays 2 and c is added. The number 5
    // given as text is stored as the string "5".
    EXPECT_EQ(succeed("update_node", R"({"ws": "w", "key": "global::leaf", "values": {"a": 1, "c": [3]}, "name": "Plan", "text": 5, "width": 300.5, "x": 1200})"),
              "ок: global::leaf");
    // leaf sits at world (1110, 70) with local (10, 20): world x 1200 is local
    // 100, and the y that was not given stays.
    const char* const updated =
        R"({"namespace":"global","id":"leaf","type":"typed","typeId":"note","x":100,"y":20,"width":300.5,"height":120,"values":{"a":1,"b":2,"c":[3]},"name":"Plan","text":"5","children":[]})";
    // The path by index, g1 then g2 then leaf, also checks that the node kept its place in the
    // tree and was not removed and added again elsewhere.
    EXPECT_EQ(toJson(stored().at("tree").at(0).at("children").at(0).at("children").at(0)), updated);
    EXPECT_EQ(trail(), kPatched);
    // The patch carries the full updated record with the key of its parent, not just the changed
    // fields.
    EXPECT_EQ(toJson(bodyOf("POST", "/workspaces/w/patch")),
              std::string(R"({"upsert":[{"parent":"global::g2","node":)") + updated + "}]}");
}

TEST_F(EditTools, UpdateNodeSendsNoChildrenAndTheStoredOnesStay) {
    // World y 0 under g1, whose world y is 0, gives local y 0, replacing the 50 stored before.
    EXPECT_EQ(succeed("update_node", R"({"ws": "w", "key": "global::g2", "y": 0, "height": 10})"), "ок: global::g2");
    const bj::object patch = bodyOf("POST", "/workspaces/w/patch");
    // The empty list in the patch must not be taken as an order to remove children; the check at
    // the end of the test shows that leaf is still under g2.
    EXPECT_EQ(toJson(patch.at("upsert").at(0).at("node").at("children")), "[]");
    // toJson writes a string with its quotes, so the expected text contains them as well.
    EXPECT_EQ(toJson(patch.at("upsert").at(0).at("parent")), R"("global::g1")");
    // The record is copied out in the same statement, because the bundle returned by stored() is
    // gone after it.
    const bj::object g2 = *qb::findNode(stored(), "global::g2");
    EXPECT_EQ(toJson(g2.at("y")), "0");
    EXPECT_EQ(toJson(g2.at("height")), "10");
    ASSERT_EQ(g2.at("children").as_array().size(), 1u);
    EXPECT_EQ(qb::nodeKey(g2.at("children").at(0).as_object()), "global::leaf");
}

TEST_F(EditTools, DeleteNodeTakesTheSubtreeAndItsEdges) {
    EXPECT_EQ(succeed("delete_node", R"({"ws": "w", "key": "global::g1"})"), "удалён global::g1");
    EXPECT_EQ(trail(), kPatched);
    // The patch names just the top node. Removing g2, leaf and the edge e1, which starts at leaf,
    // is left to the server.
    EXPECT_EQ(toJson(bodyOf("POST", "/workspaces/w/patch")), R"({"delete":["global::g1"]})");
    const bj::object bundle = stored();
    for (const char* gone : {"global::g1", "global::g2", "global::leaf"}) EXPECT_EQ(qb::findNode(bundle, gone), nullptr) << gone;
    // e2 joins s1 and t1, both outside the deleted subtree, so it has to survive unchanged.
    EXPECT_EQ(storedEdges(), R"([{"namespace":"global","id":"e2","start":"global::s1","end":"global::t1"}])");
}

TEST_F(EditTools, AddEdgeStoresTheRecordBetweenTwoNodes) {
    struct Case {
        const char* arguments;
        const char* record;
    };
    // The first case shows the defaults: role "data", and no keys for the label and fields that
    // were not given. In the second the edge runs from flows to global and takes the namespace of
    // its start node.
    const std::vector<Case> cases{
        {R"({"ws": "w", "start": "global::leaf", "end": "global::t1"})",
         R"({"namespace":"global","id":"ID","x":0,"y":0,"width":0,"height":0,"zIndex":0,"visible":true,"type":"edge","start":"global::leaf","end":"global::t1","kind":"bezier","role":"data","arrow":true})"},
        {R"({"ws": "w", "start": "flows::start1", "end": "global::c1", "role": "exec", "label": "старт", "startField": "out", "endField": "name"})",
         R"({"namespace":"flows","id":"ID","x":0,"y":0,"width":0,"height":0,"zIndex":0,"visible":true,"type":"edge","start":"flows::start1","end":"global::c1","kind":"bezier","role":"exec","arrow":true,"endField":"name","startField":"out","label":"старт"})"},
    };
    for (const auto& c : cases) {
        const std::string key = succeed("add_edge", c.arguments);
        EXPECT_EQ(trail(), kPatched) << c.arguments;
        // The new edge is looked for at the end of the list, so this test also relies on edges
        // being appended.
        bj::array edges = stored().at("edges").as_array();
        // If the last edge is not the one the tool named, comparing its content would mislead, so
        // the test stops.
        ASSERT_EQ(qb::nodeKey(edges.back().as_object()), key);
        // Ids of edges have an e after "mcp-", and the namespace may be either of the two used in
        // the cases.
        EXPECT_TRUE(std::regex_match(key, std::regex("(global|flows)::mcp-e[0-9a-z]+"))) << key;
        edges.back().as_object()["id"] = "ID";
        EXPECT_EQ(toJson(edges.back()), c.record) << c.arguments;
    }
}

TEST_F(EditTools, RunHookPostsToTheHookWithoutFetchingTheWorkspace) {
    // The token has to equal the "hook" value stored in the start1 card, "a b/c"; a different one
    // is refused with 403.
    EXPECT_EQ(succeed("run_hook", R"({"ws": "w", "key": "flows::start1", "token": "a b/c"})"), R"({"ok":true,"started":"start1"})");
    // The address gets the id without its namespace, and the token is encoded for a query: the
    // space becomes + and the slash becomes %2F.
    EXPECT_EQ(trail(), std::vector<std::string>{"POST /workspaces/w/hook/start1?token=a+b%2Fc"});
    EXPECT_EQ(server->requests().at(0).body, "");

    // An empty workspace name is sent as it is.
    const bj::object empty = call("run_hook", R"({"ws": "", "key": "start1", "token": "t"})");
    // Just the prefix is compared here; what matters is that the call fails and that the request
    // was still made, as the next check shows.
    EXPECT_TRUE(resultText(empty).starts_with("hook: ")) << resultText(empty);
    // The empty name leaves two slashes in a row. The key given without a namespace is used as the
    // id unchanged.
    EXPECT_EQ(trail(), std::vector<std::string>{"POST /workspaces//hook/start1?token=t"});
}

TEST_F(EditTools, RunHookGivesTheAnswerAsCompactJson) {
    struct Case {
        dev::Fault answer;
        const char* text;
    };
    // Spaces are dropped but 2.0 stays 2.0 and does not turn into 2. An empty body is shown as
    // null, and a body that is not JSON comes back as a JSON string, with quotes, still as a
    // success.
    const std::vector<Case> cases{
        {dev::Fault::withStatus(200, R"({ "runs" : [1, 2.0] })", "application/json"), R"({"runs":[1,2.0]})"},
        {dev::Fault::withStatus(200, "", "application/json"), "null"},
        {dev::Fault::notJson(), R"("this is not JSON")"},
    };
    for (const auto& c : cases) {
        // An injected fault answers one request, so it is set again for each case. The token "x"
        // is not the right one; the answer comes from the fault and not from the hook check.
        server->injectFault(dev::Route::RunHook, c.answer);
        EXPECT_EQ(succeed("run_hook", R"({"ws": "w", "key": "flows::start1", "token": "x"})"), c.text);
    }
}

// Every refusal leaves the workspace as it was and writes nothing.
TEST_F(EditTools, RefusalsSayWhyAndWriteNothing) {
    struct Case {
        const char* tool;
        const char* arguments;
        const char* text;
    };
    // Several rules are pinned here. An empty or null typeId, like an empty field, counts as not
    // given. With both ends of an edge missing, the start is reported. Keys of edges are not
    // accepted as nodes. A missing key or ws shows up as the text null, and the number 5 as ws is
    // read as the name "5". A node key needs its namespace, so leaf alone finds nothing.
    const std::vector<Case> cases{
        {"add_node", R"({"ws": "w", "name": "x"})", "нужен typeId или shape"},
        {"add_node", R"({"ws": "w", "typeId": "", "shape": null})", "нужен typeId или shape"},
        {"add_node", R"({"ws": "w", "shape": "rect", "parent": "global::nope"})", "нет группы global::nope"},
        {"add_node", R"({"ws": "w", "typeId": "note", "parent": "global::t1"})", "у карточки global::t1 нет слота для note — задайте field"},
        {"add_node", R"({"ws": "w", "shape": "rect", "parent": "global::t1", "field": ""})", "у карточки global::t1 нет слота для rect — задайте field"},
        {"add_node", R"({"ws": "w", "typeId": "note", "parent": "global::leaf"})", "у карточки global::leaf нет слота для note — задайте field"},
        {"update_node", R"({"ws": "w", "key": "global::nope", "name": "x"})", "нет узла global::nope"},
        {"update_node", R"({"ws": "w", "name": "x"})", "нет узла null"},
        {"delete_node", R"({"ws": "w", "key": "leaf"})", "нет узла leaf"},
        {"add_edge", R"({"ws": "w", "start": "global::nope", "end": "global::nope2"})", "нет узла global::nope"},
        {"add_edge", R"({"ws": "w", "start": "global::s1"})", "нет узла null"},
        {"add_edge", R"({"ws": "w", "start": "global::e1", "end": "global::s1"})", "нет узла global::e1"},
        {"add_node", R"({"ws": "", "shape": "rect"})", "нужен ws"},
        {"delete_node", R"({"key": "global::s1"})", "воркспейс null: 404 {error: no workspace null}"},
        {"update_node", R"({"ws": 5, "key": "global::s1"})", "воркспейс 5: 404 {error: no workspace 5}"},
        {"run_hook", R"({"ws": "w", "key": "flows::start1", "token": "wrong"})", "hook: 403 {error: wrong hook token}"},
        {"run_hook", R"({"ws": "w", "key": "flows::start1"})", "hook: 403 {error: wrong hook token}"},
    };
    // Taken once before the loop: the refusals must leave no trace one by one or together.
    const std::string before = storedText();
    for (const auto& c : cases) {
        const bj::object result = call(c.tool, c.arguments);
        EXPECT_TRUE(isError(result)) << c.tool << " " << c.arguments;
        EXPECT_EQ(resultText(result), c.text) << c.tool << " " << c.arguments;
        // This is checked besides the stored text, because a write that put the same content back
        // would leave the text equal.
        EXPECT_FALSE(wroteWorkspace()) << c.tool << " " << c.arguments;
    }
    EXPECT_EQ(storedText(), before);
}

TEST_F(EditTools, ArgumentsOfTheWrongJsonTypeCountAsAbsent) {
    // Numbers are not read from strings, lists or booleans, so x, y and width fall back to 0, 0
    // and 160. The values of a shape are not stored. Text is more lenient: the number 12.0 becomes
    // "12.0".
    const std::string key =
        succeed("add_node", R"({"ws": "w", "shape": "rect", "x": "5", "y": [1], "width": true, "values": {"a": 1}, "text": 12.0})");
    EXPECT_EQ(storedRecord(key),
              R"({"namespace":"global","id":"ID","x":0,"y":0,"width":160,"height":80,"zIndex":0,"visible":true,"type":"rect","text":"12.0","children":[]})");

    // On an update a wrong type leaves the stored field alone: x stays 10, height 120 and values
    // as they were. The name 7 is taken, as the string "7".
    succeed("update_node", R"({"ws": "w", "key": "global::leaf", "values": [1, 2], "x": "9", "height": "10", "name": 7})");
    EXPECT_EQ(storedRecord("global::leaf"),
              R"({"namespace":"global","id":"ID","type":"typed","typeId":"note","x":10,"y":20,"width":240,"height":120,"values":{"a":0,"b":2},"name":"7","children":[]})");

    // A number as a key is read by its text form, and finds nothing here.
    EXPECT_EQ(resultText(call("delete_node", R"({"ws": "w", "key": 5})")), "нет узла 5");
}

// Entries of "tree", "children" and "edges" that are not objects are
// stepped over and kept.
TEST_F(EditTools, EntriesThatAreNoRecordsAreSteppedOverAndKept) {
    // This replaces the workspace from SetUp with one whose three lists all hold entries that are
    // not objects.
    server->putWorkspace("w", parseJson(R"({"tree": [1, "x", null,
        {"namespace": "global", "id": "g", "type": "group", "x": 10, "y": 10, "children": [7, {"namespace": "global", "id": "n", "x": 1, "y": 1}]}],
      "edges": ["e", {"namespace": "global", "id": "old", "start": "global::n", "end": "global::g"}]})"));

    // The group g stands at world (10, 10), so world x 20 is stored as local 10.
    succeed("update_node", R"({"ws": "w", "key": "global::n", "x": 20})");
    // In the same way world x 15 becomes local 5.
    const std::string added = succeed("add_node", R"({"ws": "w", "shape": "rect", "parent": "global::g", "x": 15, "y": 15})");
    // The key made by the tool is spliced into the JSON between two raw strings; it contains
    // nothing that needs escaping.
    succeed("add_edge", R"({"ws": "w", "start": "global::n", "end": ")" + added + R"("})");
    bj::object bundle = stored();
    // Index 3 is the group g, since the three entries before it that are no objects are still in
    // place.
    EXPECT_EQ(toJson(bundle.at("tree").at(3).at("children").at(0)), "7");
    EXPECT_EQ(toJson(qb::findNode(bundle, "global::n")->at("x")), "10");
    EXPECT_EQ(toJson(qb::findNode(bundle, added)->at("x")), "5");
    // The three are the string "e", the old edge and the new one.
    EXPECT_EQ(bundle.at("edges").as_array().size(), 3u);

    // Deleting g takes n and the added node along, and with them both real edges, as each has an
    // end in that subtree. What remains are the entries that were never records.
    EXPECT_EQ(succeed("delete_node", R"({"ws": "w", "key": "global::g"})"), "удалён global::g");
    EXPECT_EQ(toJson(stored()), R"({"tree":[1,"x",null],"edges":["e"]})");
}

TEST_F(EditTools, ServerFailuresAreReportedAndTheWorkspaceStaysAsItWas) {
    struct Case {
        dev::Route route;
        dev::Fault fault;
        const char* text;
    };
    // The prefix tells which step failed, "воркспейс" for the read and "запись" for the write,
    // followed by the status and the body. A 200 answer also counts as a failed read when the body
    // is not JSON or is not an object. The statuses 500, 502 and 400 on a patch are reported as
    // they are and do not lead to a whole write.
    const std::vector<Case> cases{
        {dev::Route::PatchWorkspace, dev::Fault::withStatus(500), "запись w: 500 {error: injected 500}"},
        {dev::Route::PatchWorkspace, dev::Fault::withStatus(502, "<html>Bad gateway</html>", "text/html"), "запись w: 502 <html>Bad gateway</html>"},
        {dev::Route::PatchWorkspace, dev::Fault::withStatus(400), "запись w: 400 {error: injected 400}"},
        {dev::Route::ReadWorkspace, dev::Fault::withStatus(500), "воркспейс w: 500 {error: injected 500}"},
        {dev::Route::ReadWorkspace, dev::Fault::notJson(), "воркспейс w: 200 this is not JSON"},
        {dev::Route::ReadWorkspace, dev::Fault::withStatus(200, "[1]", "application/json"), "воркспейс w: 200 [1]"},
    };
    const std::string before = storedText();
    for (const char* tool : {"add_node", "update_node", "delete_node", "add_edge"}) {
        for (const auto& c : cases) {
            server->injectFault(c.route, c.fault);
            // One set of arguments serves all four tools: each finds the keys it needs and names
            // nodes that exist, so the injected fault is what makes the call fail.
            const bj::object result =
                call(tool, R"({"ws": "w", "shape": "rect", "key": "global::s1", "start": "global::s1", "end": "global::t1"})");
            EXPECT_TRUE(isError(result)) << tool << " " << c.text;
            EXPECT_EQ(resultText(result), c.text) << tool;
        }
    }
    // A dropped connection has no status or body to show, so the error has a different prefix, and
    // the rest of the text is not compared.
    server->injectFault(dev::Route::PatchWorkspace, dev::Fault::dropped());
    const std::string dropped = resultText(call("delete_node", R"({"ws": "w", "key": "global::s1"})"));
    EXPECT_TRUE(dropped.starts_with("ошибка: ")) << dropped;
    // One comparison covers the 24 calls of the loops and the dropped patch.
    EXPECT_EQ(storedText(), before);
}

// A server without patches (404, 405) or one that cannot fit the patch (409)
// gets the workspace written whole: fetched afresh, the same change applied.
TEST_F(EditTools, ARefusedPatchIsWrittenWholeWithoutAssets) {
    for (const int status : {404, 405, 409}) {
        // The workspace is put back each round, because the previous whole write left it without
        // assets, and the check for their absence would then prove nothing.
        server->putWorkspace("w", parseJson(kWorkspace));
        server->injectFault(dev::Route::PatchWorkspace, dev::Fault::withStatus(status));
        // World (1101, 52) under g2 at world (1100, 50) is local (1, 2), which gives the x of 1
        // expected below.
        const std::string key = succeed("add_node", R"({"ws": "w", "shape": "rect", "parent": "global::g2", "x": 1101, "y": 52})");
        EXPECT_EQ(trail(), kWrittenWhole) << status;
        const bj::object written = bodyOf("POST", "/workspaces/w");
        EXPECT_FALSE(written.contains("assetsB64")) << status;
        EXPECT_EQ(qb::parentKeyOf(written, key), "global::g2") << status;
        EXPECT_EQ(toJson(qb::findNode(written, key)->at("x")), "1") << status;
        // The server must hold exactly the body it was sent, with nothing merged in from the
        // bundle before, such as the assets.
        EXPECT_EQ(storedText(), toJson(written)) << status;
    }
}

TEST_F(EditTools, EveryEditLandsThroughTheWholeWrite) {
    // A fault is used up by one request, so this has to be called before each edit that should
    // take the whole-write path.
    const auto refusePatch = [&] { server->injectFault(dev::Route::PatchWorkspace, dev::Fault::withStatus(405)); };

    refusePatch();
    // World x 1000 equals the world x of the parent g1, so the local x becomes 0. The group had no
    // "values", so they are created.
    succeed("update_node", R"({"ws": "w", "key": "global::g2", "values": {"k": 1}, "x": 1000})");
    EXPECT_EQ(trail(), kWrittenWhole);
    // Unlike a patch, a whole write must carry the children itself: leaf has to be inside the
    // record or it would be lost.
    EXPECT_EQ(storedRecord("global::g2"),
              R"({"namespace":"global","id":"ID","type":"group","name":"inner","x":0,"y":50,"width":400,"height":300,"children":[)"
              R"({"namespace":"global","id":"leaf","type":"typed","typeId":"note","x":10,"y":20,"width":240,"height":120,"values":{"a":0,"b":2}}],"values":{"k":1}})");

    refusePatch();
    const std::string edge = succeed("add_edge", R"({"ws": "w", "start": "global::c1", "end": "global::s1"})");
    EXPECT_EQ(trail(), kWrittenWhole);
    // The edge made here stays in the workspace and is expected again at the end of the test.
    EXPECT_EQ(qb::nodeKey(stored().at("edges").as_array().back().as_object()), edge);

    // The whole write also drops an edge that pointed at a missing node before.
    bj::object withDangling = stored();
    // The end node global::gone does not exist in the workspace, while the start node does.
    withDangling["edges"].as_array().push_back(parseJson(R"({"namespace": "global", "id": "lost", "start": "global::s1", "end": "global::gone"})"));
    server->putWorkspace("w", withDangling);
    refusePatch();
    // Removing g2 takes leaf with it, and so the edge e1; together with the dangling edge that
    // makes two edges to disappear in one write.
    succeed("delete_node", R"({"ws": "w", "key": "global::g2"})");
    EXPECT_EQ(trail(), kWrittenWhole);
    EXPECT_EQ(qb::findNode(stored(), "global::leaf"), nullptr);
    // The key has the form "global::" plus the id, and substr(8) cuts off those eight characters.
    // The namespace is global because the edge starts at c1.
    EXPECT_EQ(toJson(stored().at("edges")), std::string(R"([{"namespace":"global","id":"e2","start":"global::s1","end":"global::t1"},)") +
                                                R"({"namespace":"global","id":")" + edge.substr(8) +
                                                R"(","x":0,"y":0,"width":0,"height":0,"zIndex":0,"visible":true,"type":"edge","start":"global::c1","end":"global::s1","kind":"bezier","role":"data","arrow":true}])");
}

// Another user changes the workspace after the tool has read it. The tool's
// first read is answered with the workspace as it was before that change (an
// injected answer), so the order is fixed without any timing: the tool saw
// the old state, the server holds the new one when the patch is refused.
TEST_F(EditTools, AWholeWriteKeepsWhatOthersChangedSinceTheToolRead) {
    // This is the state the server really holds: one more node, and a changed text on s1.
    bj::object byOthers = parseJson(kWorkspace).as_object();
    byOthers["tree"].as_array().push_back(parseJson(R"({"namespace": "global", "id": "theirs", "type": "rect", "x": 1, "y": 1})"));
    qb::findNode(byOthers, "global::s1")->at("text") = "edited by them";
    server->putWorkspace("w", byOthers);
    // The fault serves the first read alone; the second read, after the refused patch, gets the
    // real state with the changes of the other user.
    server->injectFault(dev::Route::ReadWorkspace, dev::Fault::withStatus(200, kWorkspace, "application/json"));
    // The 409 is what sends the tool to the whole write; with an accepted patch the second read
    // would not take place.
    server->injectFault(dev::Route::PatchWorkspace, dev::Fault::withStatus(409));

    succeed("update_node", R"({"ws": "w", "key": "global::leaf", "values": {"a": 1}})");

    EXPECT_EQ(trail(), kWrittenWhole);
    const bj::object bundle = stored();
    // Had the tool written back the bundle from its first read, this node would be missing and the
    // text of s1 would be "hi" again.
    EXPECT_NE(qb::findNode(bundle, "global::theirs"), nullptr);
    EXPECT_EQ(toJson(qb::findNode(bundle, "global::s1")->at("text")), R"("edited by them")");
    // The tool's own change is there as well, merged into the values of the fresh record.
    EXPECT_EQ(toJson(qb::findNode(bundle, "global::leaf")->at("values")), R"({"a":1,"b":2})");
}

TEST_F(EditTools, AChangeThatNoLongerFitsIsReportedAndNotWritten) {
    bj::object byOthers = parseJson(kWorkspace).as_object();
    // The other user has removed the very group the tool wants as the parent.
    qb::removeNode(byOthers["tree"].as_array(), "global::g2");
    server->putWorkspace("w", byOthers);
    // The first read still shows g2, so the tool passes its own check of the parent and sends the
    // patch. The missing group comes to light after the second read.
    server->injectFault(dev::Route::ReadWorkspace, dev::Fault::withStatus(200, kWorkspace, "application/json"));
    server->injectFault(dev::Route::PatchWorkspace, dev::Fault::withStatus(409));

    const bj::object result = call("add_node", R"({"ws": "w", "shape": "rect", "parent": "global::g2"})");
    EXPECT_TRUE(isError(result));
    EXPECT_EQ(resultText(result), "запись w: no parent node global::g2");
    // The list ends with a read: no whole write is sent once the change cannot be applied. The
    // extra parentheses keep the commas between the braces from being taken as separators of macro
    // arguments.
    EXPECT_EQ(trail(), (std::vector<std::string>{"GET /workspaces/w", "POST /workspaces/w/patch", "GET /workspaces/w"}));
    // The workspace keeps the state left by the other user, without g2 and without the new node.
    EXPECT_EQ(storedText(), toJson(byOthers));
}

TEST_F(EditTools, AFailedWholeWriteIsReported) {
    // Two faults are needed, one to turn the patch down and one to make the whole write that
    // follows fail too.
    server->injectFault(dev::Route::PatchWorkspace, dev::Fault::withStatus(405));
    server->injectFault(dev::Route::WriteWorkspace, dev::Fault::withStatus(507));
    const std::string before = storedText();
    const bj::object result = call("delete_node", R"({"ws": "w", "key": "global::s1"})");
    EXPECT_TRUE(isError(result));
    EXPECT_EQ(resultText(result), "запись w: 507 {error: injected 507}");
    // The failed write is the last request, so it is not tried again.
    EXPECT_EQ(trail(), kWrittenWhole);
    // s1 and its edges are still there, since neither the patch nor the whole write was carried
    // out.
    EXPECT_EQ(storedText(), before);
}

}  // namespace
