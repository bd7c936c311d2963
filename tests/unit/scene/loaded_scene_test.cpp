/*
 * Checks how a bundle of JSON becomes a scene: which type definition a card resolves to, what the
 * caller gets back when loading fails, and whether moving data out of the records changes the
 * loaded nodes. Each test parses a bundle, hands it to LoadedScene, and then looks up nodes by key
 * or reads the bundle again. The loaded object keeps both the scene and the bundle, and the cards'
 * types refer into that bundle.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/scene/model/loaded_scene.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sc = quorvel::scene;
namespace bj = boost::json;

namespace {

// as_object throws if the text's top level is not an object, so a mistyped test bundle fails here
// and not in the load.
bj::object objectOf(std::string_view text) { return quorvel::json::parseJson(text).as_object(); }

// The cards resolve their types in the registry the object owns: the
// bundle's type over the base type of the same id, the base type otherwise.
TEST(LoadedScene, BundleTypesGoOverTheBaseTypes) {
    bj::array base{objectOf(R"({"id": "note", "fields": [{"id": "base"}]})"),
                   objectOf(R"({"id": "task", "fields": [{"id": "t"}]})")};
    sc::LoadedScene loaded(objectOf(R"({"types": [{"id": "note", "fields": [{"id": "own"}]}],
        "tree": [{"id": "n", "type": "typed", "typeId": "note"}, {"id": "t", "type": "typed", "typeId": "task"}]})"),
                           std::move(base));
    const auto card = [&](const char* key) {
        return std::dynamic_pointer_cast<sc::TypedNode>(loaded.scene().findByKey(key));
    };
    // Stops the test on a missing node or one that is not a TypedNode, since the lines below
    // dereference both lookups.
    ASSERT_TRUE(card("global::n") && card("global::t"));
    // Compares addresses, not contents: the card's type must refer to the record inside the loaded
    // bundle, not to a copy of it.
    EXPECT_EQ(&card("global::n")->nodeType()->raw(), &loaded.bundle().at("types").as_array()[0].as_object());
    EXPECT_TRUE(card("global::n")->nodeType()->field("own"));
    EXPECT_TRUE(card("global::t")->nodeType()->field("t"));
}

// A load that throws hands the caller's bundle back as it came.
TEST(LoadedScene, AFailedLoadGivesTheBundleBack) {
    // The bad values sit at different depths: the whole tree, an entry of types, a coordinate of a
    // nested child, and an edge.
    const std::vector<std::string> failing = {
        R"({"tree": 5, "keep": [1, 2]})",
        R"({"types": [1], "tree": [{"id": "a"}]})",
        R"({"tree": [{"id": "a", "type": "group", "children": [{"id": "b", "x": "far"}]}]})",
        R"({"tree": [{"id": "a"}], "edges": [7]})",
    };
    for (const std::string& text : failing) {
        bj::object bundle = objectOf(text);
        // A deep copy taken before the move, as the bundle itself is what the constructor may
        // empty.
        const bj::object original = bundle;
        // The bundle is read again after this move. That works because a throwing constructor
        // restores it; a plain by-value parameter would leave it empty.
        EXPECT_ANY_THROW({ const sc::LoadedScene loaded(std::move(bundle), bj::array{}); }) << text;
        EXPECT_EQ(bundle, original) << text;
    }
}

// Moving the records' objects gives the nodes what copying them gives, and
// leaves the records with empty objects.
TEST(LoadedScene, MovedRecordObjectsLoadTheSameNodes) {
    // Covers a card with values and style, a card nested in it without a style, a card with
    // neither, and a shape with only a style.
    const std::string text = R"({"tree": [
        {"id": "g", "type": "group", "children": [
            {"id": "c", "type": "typed", "typeId": "note", "values": {"title": "T", "n": [1, {"k": null}]},
             "style": {"fill": "#fff"}, "children": [
                {"id": "m", "type": "typed", "typeId": "note", "fieldId": "s", "values": {"title": "inner"}}]},
            {"id": "bare", "type": "typed", "typeId": "note"},
            {"id": "s", "type": "oval", "style": {"stroke": 2}}]}]})";
    const sc::LoadedScene copied(objectOf(text), bj::array{});
    sc::LoadedScene moved(objectOf(text), bj::array{}, sc::RecordObjects::moved);

    const auto nodeIn = [](const sc::LoadedScene& loaded, const char* key) {
        return loaded.scene().findByKey(key);
    };
    for (const char* key : {"global::c", "global::m", "global::bare"}) {
        const auto copiedCard = std::dynamic_pointer_cast<sc::TypedNode>(nodeIn(copied, key));
        const auto movedCard = std::dynamic_pointer_cast<sc::TypedNode>(nodeIn(moved, key));
        ASSERT_TRUE(copiedCard && movedCard) << key;
        // The pointers are dereferenced to compare contents, as the two scenes hold separate
        // objects. For bare, this also needs both objects to exist although its record has none.
        EXPECT_EQ(*movedCard->values, *copiedCard->values) << key;
        EXPECT_EQ(*movedCard->style, *copiedCard->style) << key;
    }
    const auto copiedShape = std::dynamic_pointer_cast<sc::ShapeNode>(nodeIn(copied, "global::s"));
    const auto movedShape = std::dynamic_pointer_cast<sc::ShapeNode>(nodeIn(moved, "global::s"));
    ASSERT_TRUE(copiedShape && movedShape);
    ASSERT_TRUE(movedShape->style);
    EXPECT_EQ(*movedShape->style, *copiedShape->style);

    const bj::object& group = moved.bundle().at("tree").as_array()[0].as_object();
    const bj::object& cardRecord = group.at("children").as_array()[0].as_object();
    // at throws on an absent key, so values and style must remain in the record as empty objects.
    // The id is not an object and keeps its text.
    EXPECT_TRUE(cardRecord.at("values").as_object().empty());
    EXPECT_TRUE(cardRecord.at("style").as_object().empty());
    EXPECT_EQ(cardRecord.at("id"), "c");
}

}  // namespace
