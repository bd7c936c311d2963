/*
 * Loads JSON bundles through sc::fromJson and checks the scene and type registry that result.
 * Layers are read before the tree and the tree before the edges, because an edge looks up its two
 * ends among the nodes already built. Loading again into the same scene matches records to
 * existing objects by key and class, so the tests compare pointers to see what was kept, rebuilt
 * or freed. The rest covers which values are tolerated, which ones throw SceneDocError and with
 * what message. All tests share the fixture's scene and registry through load(), except the two on
 * failures, which create fresh ones for each bundle.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/link_node.hpp"
#include "quorvel_core/scene/model/mirror_node.hpp"
#include "quorvel_core/scene/model/scene_load.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace sc = quorvel::scene;
namespace qt = quorvel::types;
namespace bj = boost::json;

namespace {

// A scene and its registry, with the bundles loaded into them kept alive as
// long as the registry reads their type documents.
class SceneLoadTest : public ::testing::Test {
protected:
    // Stores the parsed bundle first and then loads from the stored copy, since the registry goes
    // on reading the type documents inside it. The bundle stays stored even when fromJson throws.
    // Calling this twice in a test is a reload into the same scene.
    void load(std::string_view text) {
        bundles_.push_back(quorvel::json::parseJson(text).as_object());
        sc::fromJson(*scene, bundles_.back(), registry);
    }

    // Null means either that no node has this key or that the node is of another class, so asking
    // for a specific T also checks the class.
    template <class T = sc::Node>
    std::shared_ptr<T> node(std::string_view key) const {
        return std::dynamic_pointer_cast<T>(scene->findByKey(key));
    }

    // Gives one "key<parent id" string per node, in the order of scene->all(), so a single
    // comparison covers order and nesting. The root is not among the listed nodes, and each listed
    // node must have a parent because it is dereferenced.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& each : scene->all()) out.push_back(each->key() + "<" + each->parent()->id);
        return out;
    }

    // A deque, because appending a bundle leaves references to the earlier ones valid. Declared
    // before the registry and the scene, so it is destroyed after the fixture's own pointers to
    // them.
    std::deque<bj::object> bundles_;
    std::shared_ptr<qt::TypeRegistry> registry = std::make_shared<qt::TypeRegistry>();
    std::shared_ptr<sc::Scene> scene = sc::Scene::create();
};

// Every kind of node, nested, with edges between them.
constexpr std::string_view kWorkspace = R"({
  "version": 1,
  "types": [{"id": "note", "fields": [{"id": "body"}]}],
  "layers": [{"name": "back"}],
  "tree": [
    {"namespace": "w", "id": "g", "type": "group", "x": 100, "y": 20, "children": [
      {"namespace": "w", "id": "card", "type": "typed", "typeId": "note", "values": {"body": "hi"}, "x": 10,
       "children": [{"namespace": "w", "id": "inner", "type": "typed", "fieldId": "body"}]},
      {"namespace": "w", "id": "oval", "type": "oval", "text": "o"}
    ]},
    {"namespace": "w", "id": "mirror", "type": "mirror", "targetKey": "w::card"},
    {"namespace": "w", "id": "link", "type": "link", "targetKey": "w::oval"},
    {"namespace": "w", "id": "draw", "type": "draw", "points": [{"x": 1, "y": 2}, {}]}
  ],
  "edges": [
    {"namespace": "w", "id": "e1", "start": "w::card", "end": "w::oval", "role": "exec"},
    {"namespace": "w", "id": "e2", "start": "w::mirror", "end": "w::card"}
  ]
})";

}  // namespace

// Nodes come parent first, then their children, and the edges follow as children of the root.
// Although e1 joins two nodes of the same group, loading alone does not move it into that group.
TEST_F(SceneLoadTest, BuildsTheTreeThenTheEdgesInDocumentOrder) {
    load(kWorkspace);
    EXPECT_EQ(keys(), (std::vector<std::string>{"w::g<root", "w::card<g", "w::inner<card", "w::oval<g",
                                                 "w::mirror<root", "w::link<root", "w::draw<root", "w::e1<root",
                                                 "w::e2<root"}));
    // The group's 100 plus the card's 10 plus the absent x of the inner card, which counts as 0.
    EXPECT_EQ(node("w::inner")->worldX(), 110);
    EXPECT_EQ(node("w::inner")->fieldId, "body");
    ASSERT_EQ(scene->layers.size(), 1u);
    EXPECT_EQ(scene->layers[0].at("name"), "back");
    ASSERT_TRUE(registry->effective("note").has_value());
    // The registry reads the bundle's own type documents.
    EXPECT_EQ(&registry->find("note")->raw(), &bundles_.back().at("types").as_array()[0].as_object());
    EXPECT_EQ(node<sc::TypedNode>("w::card")->nodeType()->field("body")->id(), "body");
    EXPECT_EQ(node<sc::Edge>("w::e1")->start, node("w::card"));
    EXPECT_EQ(node<sc::Edge>("w::e1")->role, "exec");
    // The empty point record loads as 0, 0 instead of failing.
    EXPECT_EQ(node<sc::DrawNode>("w::draw")->points, (std::vector<quorvel::geometry::Point>{{1, 2}, {0, 0}}));
}

// An unknown name, a name in the wrong case and null all end up as a ShapeNode instead of an
// error. The type strings are JSON fragments with their own quotes, which lets null stand among
// them.
TEST_F(SceneLoadTest, KindsFollowTheRecordType) {
    const std::vector<std::pair<std::string, std::type_index>> cases = {
        {R"("group")", typeid(sc::GroupNode)},   {R"("typed")", typeid(sc::TypedNode)},
        {R"("link")", typeid(sc::LinkNode)},     {R"("mirror")", typeid(sc::MirrorNode)},
        {R"("rect")", typeid(sc::ShapeNode)},    {R"("oval")", typeid(sc::ShapeNode)},
        {R"("glyph")", typeid(sc::GlyphNode)},   {R"("draw")", typeid(sc::DrawNode)},
        {R"("svg")", typeid(sc::SvgNode)},       {R"("Oval")", typeid(sc::ShapeNode)},
        {R"("arrow")", typeid(sc::ShapeNode)},   {"null", typeid(sc::ShapeNode)},
    };
    for (const auto& [type, expected] : cases) {
        // Every case loads into the same scene under the same key, so a class differing from the
        // previous case's must replace the node. The record gives no namespace, which puts it
        // under "global".
        load(R"({"tree": [{"id": "x", "type": )" + type + "}]}");
        const auto built = node("global::x");
        ASSERT_NE(built, nullptr) << type;
        // typeid needs the node itself to report its dynamic class; applied to the shared_ptr it
        // would name the pointer type.
        const sc::Node& builtNode = *built;
        EXPECT_EQ(std::type_index(typeid(builtNode)), expected) << type;
    }
}

// The first record has nothing but an id, and the others add just a type, so what is read back is
// the loader's defaults. Style and values are present as empty objects rather than null pointers.
TEST_F(SceneLoadTest, AbsentKeysTakeTheirDefaults) {
    load(R"({"tree": [{"id": "r"}, {"id": "g", "type": "group"}, {"id": "c", "type": "typed"},
        {"id": "l", "type": "link"}, {"id": "m", "type": "mirror"}, {"id": "gl", "type": "glyph"},
        {"id": "s", "type": "svg"}, {"id": "d", "type": "draw"}, {"type": "rect"}],
        "edges": [{"start": "global::r", "end": "global::g"}]})");
    const auto rect = node<sc::ShapeNode>("global::r");
    EXPECT_EQ(rect->name, std::nullopt);
    EXPECT_EQ(rect->x, 0);
    EXPECT_EQ(rect->height, 0);
    EXPECT_EQ(rect->z, 0);
    EXPECT_EQ(rect->zIndex, 0);
    EXPECT_TRUE(rect->visible);
    EXPECT_FALSE(rect->hasInput || rect->hasOutput || rect->collapsed);
    EXPECT_EQ(rect->layer, std::nullopt);
    EXPECT_EQ(rect->fieldId, std::nullopt);
    EXPECT_EQ(rect->hAttach, "left");
    EXPECT_EQ(rect->vAttach, "top");
    EXPECT_TRUE(rect->customPorts.empty());
    EXPECT_EQ(rect->text, std::nullopt);
    // Stops the test here if there is no style, since the next line dereferences it.
    ASSERT_NE(rect->style, nullptr);
    EXPECT_TRUE(rect->style->empty());
    EXPECT_EQ(rect->rotation, 0);

    const auto group = node<sc::GroupNode>("global::g");
    EXPECT_TRUE(group->frame);
    EXPECT_FALSE(group->autoGrow || group->contactSheet || group->landscape);
    EXPECT_EQ(group->preset, std::nullopt);
    EXPECT_EQ(group->paper, std::nullopt);
    EXPECT_EQ(group->grid, 0);
    EXPECT_EQ(group->margin, 0);
    EXPECT_EQ(group->layout, "free");
    EXPECT_EQ(group->gap, 8);
    EXPECT_EQ(group->pad, 8);

    const auto card = node<sc::TypedNode>("global::c");
    EXPECT_EQ(card->typeId, "");
    EXPECT_TRUE(card->values->empty());
    EXPECT_TRUE(card->style->empty());
    EXPECT_FALSE(card->compactView || card->showFieldPorts || card->compact);
    EXPECT_EQ(card->registry, registry);
    // The card still gets the registry, but its empty typeId matches no type there.
    EXPECT_EQ(card->nodeType(), std::nullopt);

    EXPECT_EQ(node<sc::LinkNode>("global::l")->targetKey, "");
    EXPECT_EQ(node<sc::MirrorNode>("global::m")->targetKey, "");
    EXPECT_EQ(node<sc::MirrorNode>("global::m")->typeId, "");
    EXPECT_EQ(node<sc::GlyphNode>("global::gl")->glyph, "person");
    EXPECT_EQ(node<sc::SvgNode>("global::s")->svg, "");
    EXPECT_TRUE(node<sc::DrawNode>("global::d")->points.empty());

    // A record without id gets a generated one, never shared.
    const auto all = scene->all();
    // Records without an id can be reached only by position. The nine tree records take 0 to 8 in
    // document order, and the edge follows at 9.
    EXPECT_EQ(all[8]->namespaceName, "global");
    // With a start position of 0, rfind looks at the first character alone, so this checks that
    // the generated id begins with "n".
    EXPECT_EQ(all[8]->id.rfind('n', 0), 0u);

    const auto edge = std::dynamic_pointer_cast<sc::Edge>(all[9]);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->startField, std::nullopt);
    EXPECT_EQ(edge->startAnchor, "auto");
    EXPECT_EQ(edge->endAnchor, "auto");
    EXPECT_EQ(edge->kind, sc::EdgeKind::bezier);
    EXPECT_EQ(edge->dash, "solid");
    EXPECT_TRUE(edge->arrow);
    EXPECT_FALSE(edge->hasColor);
    EXPECT_EQ(edge->strokeWidth, 2);
    EXPECT_TRUE(edge->visible);
    EXPECT_NE(edge->id, all[8]->id);
}

// The values are chosen away from the defaults checked in the test before, so a key that is not
// read shows up as a mismatch. The preset "A4" and the paper "a4" also show that strings keep
// their case.
TEST_F(SceneLoadTest, PresentKeysAreReadIntoTheirFields) {
    load(R"({"tree": [
        {"namespace": "n", "id": "g", "type": "group", "name": "G", "x": 1.5, "y": 2, "width": 30, "height": 40,
         "zIndex": 3, "z": 4, "visible": false, "hasInput": true, "hasOutput": true, "collapsed": true,
         "layer": "L", "hAttach": "both", "vAttach": "both", "customPorts": [{"id": "p", "u": 1}],
         "frame": false, "autoGrow": true, "contactSheet": true, "preset": "A4", "landscape": true, "grid": 10,
         "margin": 5, "paper": "a4", "layout": "row", "gap": 2, "pad": 3},
        {"namespace": "n", "id": "c", "type": "typed", "typeId": "t", "values": {"a": [1]}, "style": {"s": 1},
         "compactView": true, "showFieldPorts": true},
        {"namespace": "n", "id": "m", "type": "mirror", "targetKey": "n::c", "compactView": true},
        {"namespace": "n", "id": "gl", "type": "glyph", "glyph": "cat", "text": "T", "style": {"k": 2}, "rotation": 45},
        {"namespace": "n", "id": "s", "type": "svg", "svg": "<svg/>"}],
      "edges": [{"namespace": "n", "id": "e", "name": "E", "start": "n::g", "end": "n::c", "startField": "a",
        "endField": "b", "startAnchor": "top", "endAnchor": "bottom-left", "kind": "orthogonal", "role": "reference",
        "arrow": false, "arrowStart": true, "dash": "dashed", "waypoints": [{"x": 5, "y": 6}], "color": null,
        "strokeWidth": 1, "label": "lbl", "laneMode": "merge", "zIndex": 9, "visible": false,
        "x": 99, "width": 99}]})");
    const auto group = node<sc::GroupNode>("n::g");
    EXPECT_EQ(group->name, "G");
    EXPECT_EQ(group->x, 1.5);
    EXPECT_EQ(group->y, 2);
    EXPECT_EQ(group->width, 30);
    EXPECT_EQ(group->height, 40);
    EXPECT_EQ(group->zIndex, 3);
    EXPECT_EQ(group->z, 4);
    EXPECT_FALSE(group->visible);
    EXPECT_TRUE(group->hasInput && group->hasOutput && group->collapsed);
    EXPECT_EQ(group->layer, "L");
    EXPECT_EQ(group->hAttach, "both");
    EXPECT_EQ(group->vAttach, "both");
    ASSERT_EQ(group->customPorts.size(), 1u);
    EXPECT_EQ(group->customPorts[0].at("u"), 1);
    EXPECT_FALSE(group->frame);
    EXPECT_TRUE(group->autoGrow && group->contactSheet && group->landscape);
    EXPECT_EQ(group->preset, "A4");
    EXPECT_EQ(group->paper, "a4");
    EXPECT_EQ(group->grid, 10);
    EXPECT_EQ(group->margin, 5);
    EXPECT_EQ(group->layout, "row");
    EXPECT_EQ(group->gap, 2);
    EXPECT_EQ(group->pad, 3);

    const auto card = node<sc::TypedNode>("n::c");
    EXPECT_EQ(card->typeId, "t");
    EXPECT_EQ(*card->values, (bj::object{{"a", bj::array{1}}}));
    EXPECT_EQ(*card->style, (bj::object{{"s", 1}}));
    EXPECT_TRUE(card->compactView && card->showFieldPorts);
    EXPECT_TRUE(node<sc::MirrorNode>("n::m")->compactView);
    EXPECT_EQ(node<sc::MirrorNode>("n::m")->targetKey, "n::c");

    const auto glyph = node<sc::GlyphNode>("n::gl");
    EXPECT_EQ(glyph->glyph, "cat");
    EXPECT_EQ(glyph->text, "T");
    EXPECT_EQ(*glyph->style, (bj::object{{"k", 2}}));
    EXPECT_EQ(glyph->rotation, 45);
    EXPECT_EQ(node<sc::SvgNode>("n::s")->svg, "<svg/>");

    const auto edge = node<sc::Edge>("n::e");
    EXPECT_EQ(edge->name, "E");
    EXPECT_EQ(edge->startField, "a");
    EXPECT_EQ(edge->endField, "b");
    EXPECT_EQ(edge->startAnchor, "top");
    EXPECT_EQ(edge->endAnchor, "bottom-left");
    EXPECT_EQ(edge->kind, sc::EdgeKind::orthogonal);
    EXPECT_EQ(edge->role, "reference");
    EXPECT_FALSE(edge->arrow);
    EXPECT_TRUE(edge->arrowStart);
    EXPECT_EQ(edge->dash, "dashed");
    EXPECT_EQ(edge->waypoints, (std::vector<quorvel::geometry::Point>{{5, 6}}));
    EXPECT_EQ(edge->color, std::nullopt);
    EXPECT_TRUE(edge->hasColor);  // the key was there, even as null
    EXPECT_EQ(edge->strokeWidth, 1);
    EXPECT_EQ(edge->label, "lbl");
    EXPECT_EQ(edge->laneMode, "merge");
    EXPECT_EQ(edge->zIndex, 9);
    EXPECT_FALSE(edge->visible);
    EXPECT_EQ(edge->x, 0);  // edges ignore the node geometry keys
    EXPECT_EQ(edge->width, 0);
}

// Lists the values that load in spite of an odd type or name. The three port and collapse flags
// are true only for a real JSON true, whereas "visible" with a string throws. Children are dropped
// for an oval, and a wrongly typed or null child list does not fail on a link or group. Keys of
// another class, such as typeId on a group, are not looked at.
TEST_F(SceneLoadTest, LenientValuesLoad) {
    load(R"({"tree": [
        {"id": "flags", "hasInput": "true", "hasOutput": 1, "collapsed": {}, "customPorts": "none"},
        {"id": "oval", "type": "oval", "children": [{"id": "lost"}]},
        {"id": "badChildren", "type": "link", "children": 5},
        {"id": "groupText", "type": "group", "text": 5, "typeId": 7, "children": null}],
      "edges": [{"start": "global::nowhere", "end": "global::flags", "kind": 5},
                {"start": "global::flags", "end": "global::oval", "role": "Exec", "startAnchor": "port:p1",
                 "laneMode": "Fan", "waypoints": null}]})");
    const auto flags = node("global::flags");
    EXPECT_FALSE(flags->hasInput || flags->hasOutput || flags->collapsed);
    EXPECT_TRUE(flags->customPorts.empty());
    EXPECT_TRUE(node("global::oval")->children().empty());
    EXPECT_EQ(node("global::lost"), nullptr);
    EXPECT_TRUE(node("global::groupText")->children().empty());

    const auto all = scene->all();
    // Four nodes and one edge. The first edge starts at an unknown key and is skipped before its
    // kind of 5 could fail the load.
    ASSERT_EQ(all.size(), 5u);
    const auto edge = std::dynamic_pointer_cast<sc::Edge>(all[4]);
    ASSERT_NE(edge, nullptr);
    // "exec" is a valid role, but the capital in "Exec" makes it unknown, so it falls back to
    // "data". The anchor and the lane mode fall back to "auto" in the same way.
    EXPECT_EQ(edge->role, "data");
    EXPECT_EQ(edge->startAnchor, "auto");
    EXPECT_EQ(edge->laneMode, "auto");
    EXPECT_TRUE(edge->waypoints.empty());
}

// Each bundle has a single value of the wrong JSON type, some of them deep in the tree, and any of
// these must fail the whole load.
TEST_F(SceneLoadTest, WrongJsonTypesFailTheLoad) {
    // In the edge bundles that test an optional key, both ends name an existing node. Otherwise
    // the edge would be skipped and its bad value never read.
    const std::vector<std::string> bundles = {
        R"({"tree": {}})",
        R"({"tree": [1]})",
        R"({"tree": [{"type": "group", "children": [true]}]})",
        R"({"tree": [{"type": "typed", "children": {}}]})",
        R"({"tree": [{"type": "group", "children": [{"type": "group", "children": [{"x": "1"}]}]}]})",
        R"({"tree": [{"namespace": 1}]})",
        R"({"tree": [{"id": 7}]})",
        R"({"tree": [{"name": false}]})",
        R"({"tree": [{"type": 3}]})",
        R"({"tree": [{"visible": "true"}]})",
        R"({"tree": [{"width": [1]}]})",
        R"({"tree": [{"z": "0"}]})",
        R"({"tree": [{"fieldId": 1}]})",
        R"({"tree": [{"layer": {}}]})",
        R"({"tree": [{"hAttach": 1}]})",
        R"({"tree": [{"customPorts": [1]}]})",
        R"({"tree": [{"style": "red"}]})",
        R"({"tree": [{"text": 1}]})",
        R"({"tree": [{"rotation": "90"}]})",
        R"({"tree": [{"type": "group", "frame": "yes"}]})",
        R"({"tree": [{"type": "group", "gap": "8"}]})",
        R"({"tree": [{"type": "group", "layout": 1}]})",
        R"({"tree": [{"type": "typed", "typeId": 1}]})",
        R"({"tree": [{"type": "typed", "values": []}]})",
        R"({"tree": [{"type": "link", "targetKey": 1}]})",
        R"({"tree": [{"type": "mirror", "targetKey": true}]})",
        R"({"tree": [{"type": "glyph", "glyph": 1}]})",
        R"({"tree": [{"type": "svg", "svg": {}}]})",
        R"({"tree": [{"type": "draw", "points": {}}]})",
        R"({"tree": [{"type": "draw", "points": [1]}]})",
        R"({"tree": [{"type": "draw", "points": [{"x": "1"}]}]})",
        R"({"types": {}})",
        R"({"types": [1]})",
        R"({"layers": "x"})",
        R"({"layers": [null]})",
        R"({"edges": {}})",
        R"({"edges": [[]]})",
        R"({"tree": [{"id": "a"}], "edges": [{"start": 1, "end": "global::a"}]})",
        R"({"tree": [{"id": "a"}], "edges": [{"start": "global::a", "end": "global::a", "role": 1}]})",
        R"({"tree": [{"id": "a"}], "edges": [{"start": "global::a", "end": "global::a", "arrow": "no"}]})",
        R"({"tree": [{"id": "a"}], "edges": [{"start": "global::a", "end": "global::a", "waypoints": [2]}]})",
        R"({"tree": [{"id": "a"}], "edges": [{"start": "global::a", "end": "global::a", "strokeWidth": "2"}]})",
        R"({"tree": [{"id": "a"}], "edges": [{"start": "global::a", "end": "global::a", "color": 0}]})",
        R"({"tree": [{"id": "a"}], "edges": [{"start": "global::a", "end": "global::a", "visible": 1}]})",
    };
    for (const std::string& bundle : bundles) {
        // A new scene and registry for each bundle keep the remains of one failed load out of the
        // next.
        const auto fresh = sc::Scene::create();
        bj::object parsed = quorvel::json::parseJson(bundle).as_object();
        EXPECT_THROW(sc::fromJson(*fresh, parsed, std::make_shared<qt::TypeRegistry>()), sc::SceneDocError)
            << bundle;
    }
}

// Where a record holds several values of the wrong type, the message names
// the one read first, in the order the loader reads its keys, whatever the
// order in the record; a repeated key counts with its last value; keys the
// loader does not read, also near-misses of the ones it does, are ignored.
TEST_F(SceneLoadTest, TheFirstKeyReadNamesTheFailure) {
    // Together the cases pin the reading order: layers, tree, edges for a bundle; for a node,
    // namespace, then geometry, then the keys of its class, then visible. For example, with zIndex
    // "1", x "2" and namespace 1 in one record, the message names namespace. Reordering the reads
    // in the loader changes these messages.
    const struct {
        const char* bundle;
        const char* message;  // none: the bundle loads
    } cases[] = {
        {R"({"edges": 5, "tree": 7, "layers": {}})", R"(bundle: "layers" must be a list, not object)"},
        {R"({"edges": 5, "tree": 7})", R"(bundle: "tree" must be a list, not int64)"},
        {R"({"tree": [{"zIndex": "1", "x": "2", "namespace": 1}]})",
         R"(node record: "namespace" must be a string, not int64)"},
        {R"({"tree": [{"zIndex": "1", "height": false}]})", R"(node record: "height" must be a number, not bool)"},
        {R"({"tree": [{"visible": 1, "type": "typed", "values": [], "typeId": 1, "style": 2}]})",
         R"(node record: "typeId" must be a string, not int64)"},
        {R"({"tree": [{"visible": 1, "type": "typed", "values": [], "style": 2}]})",
         R"(node record: "values" must be an object, not array)"},
        {R"({"tree": [{"visible": 1, "type": "typed", "style": 2}]})",
         R"(node record: "style" must be an object, not int64)"},
        {R"({"tree": [{"customPorts": [1], "hAttach": 2, "visible": 1}]})",
         R"(node record: "visible" must be a boolean, not int64)"},
        {R"({"tree": [{"customPorts": [{}, 3], "vAttach": "top"}]})",
         R"(node record: "customPorts" element 1 must be an object, not int64)"},
        {R"({"tree": [{"type": "group", "pad": "1", "layout": 2, "frame": "x"}]})",
         R"(node record: "frame" must be a boolean, not string)"},
        {R"({"tree": [{"type": "draw", "points": [{"y": "1", "x": "2"}], "style": 1}]})",
         R"(node record: "style" must be an object, not int64)"},
        {R"({"tree": [{"type": "draw", "points": [{"y": "1", "x": "2"}]}]})",
         R"(point: "x" must be a number, not string)"},
        {R"({"tree": [{"id": "a"}], "edges": [{"start": "global::a", "end": "global::a", "label": 1, "kind": 2,
                                               "startField": 3}]})",
         R"(edge record: "startField" must be a string, not int64)"},
        {R"({"tree": [{"id": "a"}], "edges": [{"label": 1, "end": "global::a", "start": "global::a", "dash": 2}]})",
         R"(edge record: "dash" must be a string, not int64)"},
        {R"({"tree": [{"id": "a", "x": "bad", "x": 5}]})", nullptr},
        {R"({"tree": [{"id": "a", "x": 5, "x": "bad"}]})", R"(node record: "x" must be a number, not string)"},
        {R"({"tree": [{"id": "a", "X": "bad", "ids": 1, "": 2, "typeID": 3, "nam": 4, "zindex": "5"}]})", nullptr},
    };
    for (const auto& c : cases) {
        bj::object parsed = quorvel::json::parseJson(c.bundle).as_object();
        try {
            sc::fromJson(*sc::Scene::create(), parsed, std::make_shared<qt::TypeRegistry>());
            // Reached only when nothing was thrown, which is right just for the cases without a
            // message.
            EXPECT_EQ(c.message, nullptr) << c.bundle;
        } catch (const sc::SceneDocError& error) {
            // If a bundle that should load throws, its message is compared with "(loads)", so the
            // test fails and prints what was thrown.
            EXPECT_STREQ(error.what(), c.message ? c.message : "(loads)") << c.bundle;
        }
    }
}

// The second bundle fails at the record after the card, by which time the group and the card are
// in place. The load does not roll back to the former state, but the scene must remain usable for
// the next one.
TEST_F(SceneLoadTest, AFailedLoadLeavesASceneThatLoadsAgain) {
    load(kWorkspace);
    // Held weakly, since a shared pointer here would keep the node alive and hide whether the
    // scene let it go.
    const std::weak_ptr<sc::Node> ovalSeen = node("w::oval");
    EXPECT_THROW(load(R"({"tree": [{"namespace": "w", "id": "g", "type": "group", "children": [
                             {"namespace": "w", "id": "card", "type": "typed"}, {"x": "bad"}]}]})"),
                 sc::SceneDocError);
    // Partly rebuilt: what was built before the failure is in place, the rest is gone.
    EXPECT_EQ(keys(), (std::vector<std::string>{"w::g<root", "w::card<g"}));
    EXPECT_TRUE(ovalSeen.expired());
    load(kWorkspace);
    // Seven nodes and two edges, the full workspace again.
    EXPECT_EQ(scene->all().size(), 9u);
}

TEST_F(SceneLoadTest, ReloadKeepsEveryObject) {
    load(kWorkspace);
    // Holding the old nodes also keeps their addresses taken, so an equal pointer afterwards means
    // the same object and not a new one at a reused address.
    const auto before = scene->all();
    load(kWorkspace);
    const auto after = scene->all();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << before[i]->key();
    EXPECT_EQ(keys()[2], "w::inner<card");
}

// The card moves from the group to the root, changes its type and loses its child, yet stays the
// same object. State worked out from the old content, here the rows and the cached route, must be
// gone after the reload, or it would describe data that no longer exists.
TEST_F(SceneLoadTest, ReloadTakesTheNewStateAndDropsWhatIsGone) {
    load(kWorkspace);
    const auto card = node<sc::TypedNode>("w::card");
    // Kept alive so that the later comparison proves a new values object was put in place, rather
    // than the old one being refilled.
    const auto oldValues = card->values;
    const std::weak_ptr<sc::Node> ovalSeen = node("w::oval");
    const auto edge = node<sc::Edge>("w::e1");
    // Fills the route cache first; without this the empty cache key checked after the reload would
    // prove nothing.
    edge->cachedRoute("k", [] { return std::vector<quorvel::geometry::Point>{{1, 1}}; });
    card->rows.push_back(sc::TypedRow{});

    load(R"({"tree": [{"namespace": "w", "id": "card", "type": "typed", "typeId": "other", "x": 5,
                       "values": {"body": "new"}},
                      {"namespace": "w", "id": "mirror", "type": "mirror", "targetKey": "w::card"}],
             "edges": [{"namespace": "w", "id": "e1", "start": "w::mirror", "end": "w::card", "kind": "line"}]})");
    EXPECT_EQ(node("w::card"), card);
    EXPECT_EQ(card->parent(), scene->root().get());
    EXPECT_EQ(card->x, 5);
    EXPECT_EQ(card->typeId, "other");
    EXPECT_NE(card->values, oldValues);
    EXPECT_EQ(card->values->at("body"), "new");
    EXPECT_TRUE(card->children().empty());
    EXPECT_TRUE(card->rows.empty());
    EXPECT_EQ(node("w::e1"), edge);
    EXPECT_EQ(edge->kind, sc::EdgeKind::line);
    EXPECT_EQ(edge->start, node("w::mirror"));
    EXPECT_EQ(edge->routeCacheKey(), std::nullopt);
    // The new bundle has no layers key, which empties the list instead of keeping the old layers.
    EXPECT_TRUE(scene->layers.empty());
    // The edge held by this test used to end at the oval, so this also shows that the reload
    // pointed it elsewhere.
    EXPECT_TRUE(ovalSeen.expired());  // gone from the bundle, freed with nothing holding it
}

// The key alone is not enough to keep an object: a typed card cannot turn into a group, so a new
// node takes its place. The edge must start at the new node, and nothing may still hold the old
// one.
TEST_F(SceneLoadTest, AClassChangeUnderTheSameKeyBuildsANewNode) {
    load(kWorkspace);
    const std::weak_ptr<sc::Node> oldCard = node("w::card");
    load(R"({"tree": [{"namespace": "w", "id": "card", "type": "group"},
                      {"namespace": "w", "id": "oval", "type": "oval"}],
             "edges": [{"namespace": "w", "id": "e1", "start": "w::card", "end": "w::oval"}]})");
    const auto now = node<sc::GroupNode>("w::card");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(node<sc::Edge>("w::e1")->start, now);
    EXPECT_TRUE(oldCard.expired());
}

// Oval and rect are both ShapeNode, so comparing classes would not tell them apart; the shape kind
// has to match as well. The star, whose kind is unchanged, is kept and merely updated.
TEST_F(SceneLoadTest, AShapeKindChangeUnderTheSameKeyBuildsANewNode) {
    load(R"({"tree": [{"id": "s", "type": "oval"}, {"id": "same", "type": "star"}]})");
    const std::weak_ptr<sc::Node> oldShape = node("global::s");
    const std::shared_ptr<sc::Node> kept = node("global::same");
    load(R"({"tree": [{"id": "s", "type": "rect"}, {"id": "same", "type": "star", "x": 3}]})");
    EXPECT_EQ(node<sc::ShapeNode>("global::s")->kind(), sc::ShapeKind::rect);
    EXPECT_TRUE(oldShape.expired());
    EXPECT_EQ(node("global::same"), kept);
    EXPECT_EQ(kept->x, 3);
}

// An edge needs two ends that are nodes of the tree. "toEdge" is dropped even though e1 comes
// before it in the list, "elsewhere" because the namespace is part of the key, and "noEnd" because
// one end is missing. An edge from a node to itself is allowed.
TEST_F(SceneLoadTest, EdgesToUnknownKeysAndToEdgesAreSkipped) {
    load(R"({"tree": [{"id": "a"}, {"id": "b"}],
             "edges": [{"id": "e1", "start": "global::a", "end": "global::b"},
                       {"id": "toEdge", "start": "global::e1", "end": "global::a"},
                       {"id": "elsewhere", "start": "global::a", "end": "other::b"},
                       {"id": "noEnd", "start": "global::a"},
                       {"id": "loop", "start": "global::b", "end": "global::b"}]})");
    std::vector<std::string> edgeIds;
    for (const auto& each : scene->all())
        if (std::dynamic_pointer_cast<sc::Edge>(each)) edgeIds.push_back(each->id);
    EXPECT_EQ(edgeIds, (std::vector<std::string>{"e1", "loop"}));
}

// Neither of the two nodes with the same key is dropped. findByKey returns the outer one with x =
// 1, while edges are attached to the one built last, the inner one with x = 2. The total of four
// is both of them, the group and the edge.
TEST_F(SceneLoadTest, DuplicateKeysStayAndEdgesTakeTheLastBuilt) {
    load(R"({"tree": [{"id": "d", "x": 1}, {"type": "group", "id": "g", "children": [{"id": "d", "x": 2}]}],
             "edges": [{"id": "e", "start": "global::d", "end": "global::d"}]})");
    EXPECT_EQ(scene->findByKey("global::d")->x, 1);
    EXPECT_EQ(node<sc::Edge>("global::e")->start->x, 2);
    EXPECT_EQ(scene->all().size(), 4u);
}

// Loading replaces the registry's content rather than adding to it, so an empty bundle leaves type
// "b" unknown.
TEST_F(SceneLoadTest, TypesWithoutTreeFillOnlyTheRegistry) {
    load(R"({"types": [{"id": "a"}, {"id": "b", "extends": "a"}]})");
    EXPECT_TRUE(scene->all().empty());
    EXPECT_TRUE(registry->effective("b").has_value());
    load("{}");
    EXPECT_FALSE(registry->effective("b").has_value());
}

// A mirror resolves only when its target key names a typed card. It then points to the same values
// object as the card and takes over its type and input flag. Another mirror, the mirror itself, a
// group or an empty key leave it without a target.
TEST_F(SceneLoadTest, MirrorsShareTheValuesOfTheirTargetCard) {
    load(R"({"tree": [
        {"id": "card", "type": "typed", "typeId": "note", "values": {"v": 1}, "hasInput": true,
         "children": [{"id": "inside", "type": "mirror", "targetKey": "global::card"}]},
        {"id": "m", "type": "mirror", "targetKey": "global::card"},
        {"id": "mm", "type": "mirror", "targetKey": "global::m"},
        {"id": "self", "type": "mirror", "targetKey": "global::self"},
        {"id": "toGroup", "type": "mirror", "targetKey": "global::g"},
        {"id": "g", "type": "group"},
        {"id": "empty", "type": "mirror"}]})");
    const auto card = node<sc::TypedNode>("global::card");
    const auto mirror = node<sc::MirrorNode>("global::m");
    // Resolving is a step of its own after the load, called here directly for one mirror at a
    // time.
    sc::detail::resolveMirror(*mirror);
    EXPECT_EQ(mirror->targetNode.lock(), card);
    EXPECT_EQ(mirror->values, card->values);
    EXPECT_EQ(mirror->typeId, "note");
    EXPECT_TRUE(mirror->hasInput);
    (*card->values)["v"] = 2;
    EXPECT_EQ(mirror->values->at("v"), 2);

    for (const char* key : {"global::mm", "global::self", "global::toGroup", "global::empty"}) {
        const auto unresolved = node<sc::MirrorNode>(key);
        sc::detail::resolveMirror(*unresolved);
        EXPECT_EQ(unresolved->targetNode.lock(), nullptr) << key;
        EXPECT_EQ(unresolved->typeId, "") << key;
        EXPECT_TRUE(unresolved->values->empty()) << key;
    }

}

// Ownership must not form a ring. The card owns the mirror that refers back to it, and the edge
// refers to both, so one strong reference in the wrong direction would keep the nodes alive after
// the scene is gone.
TEST_F(SceneLoadTest, ASceneWithMirrorsAndEdgesFreesEverything) {
    load(kWorkspace);
    // A mirror inside its own target card, resolved, with an edge between the two.
    load(R"({"tree": [{"id": "card", "type": "typed",
                       "children": [{"id": "inside", "type": "mirror", "targetKey": "global::card"}]}],
             "edges": [{"start": "global::inside", "end": "global::card"}]})");
    sc::detail::resolveMirror(*node<sc::MirrorNode>("global::inside"));
    ASSERT_EQ(node<sc::MirrorNode>("global::inside")->targetNode.lock(), node("global::card"));
    // Moves the edge to the common group of its ends first, so that the release is also tested
    // with the edge in its final place.
    scene->reparentEdges();
    std::vector<std::weak_ptr<sc::Node>> seen;
    // Weak pointers watch the nodes without owning them. The list returned by all() is gone once
    // the loop ends.
    for (const auto& each : scene->all()) seen.emplace_back(each);
    ASSERT_EQ(seen.size(), 3u);
    const std::weak_ptr<sc::Scene> sceneSeen = scene;
    // Drops the fixture's own pointer. The scene can expire only if no node, a mirror for
    // instance, holds it strongly.
    scene.reset();
    EXPECT_TRUE(sceneSeen.expired());
    for (const auto& each : seen) EXPECT_TRUE(each.expired());
}

// Every group has x = 1, so the world position of the innermost one equals the number of levels,
// 490. A level missed on the way would make the sum smaller.
TEST_F(SceneLoadTest, DeepNestingLoadsAndReloads) {
    // As deep as the JSON reader accepts: two levels of JSON per node.
    constexpr int kLevels = 490;
    std::string text = R"({"tree": [)";
    for (int i = 0; i < kLevels; ++i)
        text += R"({"type": "group", "x": 1, "id": "g)" + std::to_string(i) + R"(", "children": [)";
    // Closes the child list and the object of each level; the line after the loop closes the tree
    // list and the bundle. That makes 2 * 490 + 2 = 982 nested JSON levels.
    for (int i = 0; i < kLevels; ++i) text += "]}";
    text += "]}";
    load(text);
    const auto bottom = node("global::g" + std::to_string(kLevels - 1));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->worldX(), kLevels);
    load(text);
    // The reload must find the innermost group again by its key and keep it, even at this depth.
    EXPECT_EQ(node("global::g" + std::to_string(kLevels - 1)), bottom);
}
