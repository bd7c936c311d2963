/*
 * Loads small JSON bundles into a LaidOutScene and checks what comes out on the other side: the
 * kind each record reads back as, the types its cards are bound to, and the geometry JSON with
 * world positions and edge points. Construction does all the loading and layout, so the tests only
 * query the finished scene or serialise it. Nodes are looked up by a key of the form
 * namespace::id, and records that give no namespace land in "global".
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/picture/scene_geometry.hpp"
#include "quorvel_core/scene/model/record_kind.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pic = quorvel::picture;
namespace sc = quorvel::scene;
namespace bj = boost::json;

namespace {

bj::object bundleOf(std::string_view text) { return quorvel::json::parseJson(text).as_object(); }

TEST(RecordKind, EveryRecordTypeReadsBackAsItWasLoaded) {
    // The kind doubles as the record's id below, which keeps the keys distinct.
    const std::vector<std::string> kinds{
        "group",    "typed",     "rect",     "oval",  "parallelogram", "rhombus", "comment",   "cylinder",
        "hexagon",  "document",  "arrow-shape", "star", "callout",     "brace",   "triangle",  "capsule",
        "multidoc", "manual-input", "glyph",  "draw",  "svg",           "link",    "mirror"};
    bj::array tree;
    for (const std::string& kind : kinds) tree.push_back(bj::object{{"id", kind}, {"type", kind}});
    // A type nobody knows and a missing type both load as a plain rect, hence the two extra "rect"
    // entries expected at the end.
    tree.push_back(bj::object{{"id", "unknown"}, {"type", "hologram"}});
    tree.push_back(bj::object{{"id", "untyped"}});
    const pic::LaidOutScene laidOut(bj::object{{"tree", tree}});

    std::vector<std::string> read;
    // The comparison is by position, so it also requires all() to return the nodes in the order of
    // the tree.
    for (const auto& node : laidOut.scene().all()) read.emplace_back(sc::recordKind(*node));
    std::vector<std::string> expected = kinds;
    expected.insert(expected.end(), {"rect", "rect"});
    EXPECT_EQ(read, expected);
}

// The registry holds the built-in types with the bundle's over them: the
// bundle's "value" replaces the built-in one, and its own type is added.
TEST(LaidOutScene, BundleTypesReplaceBuiltInTypesOfTheSameId) {
    const pic::LaidOutScene laidOut(bundleOf(R"({
      "types": [{"id": "value", "name": "Mine", "fields": [{"id": "a"}, {"id": "b"}, {"id": "c"}]},
                {"id": "own", "fields": [{"id": "x"}]}],
      "tree": [{"id": "v", "type": "typed", "typeId": "value"},
               {"id": "o", "type": "typed", "typeId": "own"},
               {"id": "s", "type": "typed", "typeId": "sql-query"}]})"));
    // The cast gives null for a node of another class, and the checks below dereference the
    // result, so every key passed here has to name a typed card.
    const auto card = [&](const char* key) {
        return std::dynamic_pointer_cast<sc::TypedNode>(laidOut.scene().findByKey(key));
    };
    EXPECT_EQ(card("global::v")->nodeType()->name(), "Mine");
    EXPECT_TRUE(card("global::v")->nodeType()->field("c").has_value());
    // Rows follow the fields of the type: "own" declares only "x", so its card has one row
    // although the record carries no values.
    EXPECT_EQ(card("global::o")->rows.size(), 1u);
    // A built-in type the bundle does not carry is still known.
    EXPECT_TRUE(card("global::s")->nodeType().has_value());
    EXPECT_GT(card("global::s")->rows.size(), 0u);
}

TEST(LaidOutScene, BundleThatDoesNotLoadThrows) {
    // Both texts are valid JSON objects, so bundleOf succeeds and the throw has to come from the
    // constructor: first for a tree that is not an array, then for a type that is not an object.
    EXPECT_ANY_THROW(pic::LaidOutScene(bundleOf(R"({"tree": 5})")));
    EXPECT_ANY_THROW(pic::LaidOutScene(bundleOf(R"({"types": [1]})")));
}

// World positions sum the groups; the edge moves into the group that holds
// both its ends and is listed apart from the nodes.
TEST(SceneGeometry, NodesInWalkOrderWithWorldPositionsAndEdgesWithTheirEnds) {
    const pic::LaidOutScene laidOut(bundleOf(R"({
      "tree": [{"namespace": "w", "id": "g", "type": "group", "x": 100, "y": 50, "children": [
                 {"namespace": "w", "id": "a", "type": "oval", "x": 10, "y": 20, "width": 30, "height": 40},
                 {"namespace": "w", "id": "b", "type": "rect", "x": 200, "y": 20, "width": 30, "height": 40}]},
               {"namespace": "w", "id": "t", "type": "typed", "typeId": "nothing-like-it", "width": 90}],
      "edges": [{"namespace": "w", "id": "e", "start": "w::a", "end": "w::b"}]})"));
    const bj::object geometry = quorvel::json::parseJson(pic::sceneGeometryJson(laidOut.scene())).as_object();
    const bj::array& nodes = geometry.at("nodes").as_array();
    // One group, its two children and the card; the edge must not be counted here even though it
    // now belongs to the group.
    ASSERT_EQ(nodes.size(), 4u);
    // to_number accepts integers and floating-point values alike, so the check does not depend on
    // whether 110 was written as a whole number.
    const auto expectNode = [&](std::size_t i, const char* key, const char* kind, double x, double y, double w,
                                double h) {
        const bj::object& node = nodes[i].as_object();
        EXPECT_EQ(node.at("key"), key);
        EXPECT_EQ(node.at("kind"), kind);
        EXPECT_EQ(node.at("x").to_number<double>(), x) << key;
        EXPECT_EQ(node.at("y").to_number<double>(), y) << key;
        EXPECT_EQ(node.at("width").to_number<double>(), w) << key;
        EXPECT_EQ(node.at("height").to_number<double>(), h) << key;
    };
    // A group without a size of its own reports zero, not the extent of its children. Their
    // positions add its offset: a is at 100 + 10 and 50 + 20, b at 100 + 200 and 50 + 20.
    expectNode(0, "w::g", "group", 100, 50, 0, 0);
    expectNode(1, "w::a", "oval", 110, 70, 30, 40);
    expectNode(2, "w::b", "rect", 300, 70, 30, 40);
    expectNode(3, "w::t", "typed", 0, 0, 90, 40);  // a card of an unknown type is 40 high
    const bj::array& edges = geometry.at("edges").as_array();
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].at("key"), "w::e");
    EXPECT_EQ(edges[0].at("start"), "w::a");
    EXPECT_EQ(edges[0].at("end"), "w::b");
    // A plain edge is a Bézier curve of 21 points from a's border to b's.
    const bj::array& points = edges[0].at("points").as_array();
    ASSERT_EQ(points.size(), 21u);
    // Both ends are 40 high at y 70, so their centres are level at y 90 and the curve leaves a at
    // its right side, 110 + 30 = 140, and meets b at its left side, 300.
    EXPECT_EQ(points.front().at(0).to_number<double>(), 140);
    EXPECT_EQ(points.back().at(0).to_number<double>(), 300);
}

// Keys are escaped as whole texts would be, in nodes and in edge ends.
TEST(SceneGeometry, KeysAreWrittenEscaped) {
    const pic::LaidOutScene laidOut(bundleOf(R"({
      "tree": [{"namespace": "q\"\\", "id": "a\nb\u0001", "type": "rect"}, {"namespace": "ü", "id": "\t"}],
      "edges": [{"namespace": "\\", "id": "\"", "start": "q\"\\::a\nb\u0001", "end": "ü::\t"}]})"));
    const std::string geometry = pic::sceneGeometryJson(laidOut.scene());
    // Each entry is a JSON literal that is decoded and then quoted again by appendQuoted, so the
    // search demands the same bytes the JSON writer would produce rather than one particular
    // spelling of the escapes.
    for (const char* key : {R"("q\"\\::a\nb\u0001")", R"("ü::\t")", R"("\\::\"")"}) {
        std::string quoted;
        quorvel::json::appendQuoted(quoted, quorvel::json::parseJson(key).as_string());
        EXPECT_NE(geometry.find(quoted), std::string::npos) << quoted << " in " << geometry;
    }
    // Parsing the output back shows that the escapes decode to the original keys, control
    // character included, and that the document as a whole stays valid.
    const bj::value parsed = quorvel::json::parseJson(geometry);
    EXPECT_EQ(parsed.at("edges").at(0).at("start"), "q\"\\::a\nb\x01");
    EXPECT_EQ(parsed.at("edges").at(0).at("end"), "ü::\t");
}

TEST(SceneGeometry, EmptySceneIsTwoEmptyLists) {
    // A bundle needs neither a tree nor types to load; the output still has both lists and its
    // closing newline.
    const pic::LaidOutScene laidOut(bj::object{});
    EXPECT_EQ(pic::sceneGeometryJson(laidOut.scene()), "{\"nodes\":[],\"edges\":[]}\n");
}

}  // namespace
