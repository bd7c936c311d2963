// Which field of a card's type takes a child: the workspace's own types
// first, then the built-in catalog.
#include "quorvel_core/fields/slot_field.hpp"
#include "quorvel_core/json/json_read.hpp"

#include <gtest/gtest.h>

using quorvel::fields::slotFieldFor;
namespace bj = boost::json;

namespace {

// "board" has an unrestricted slot after a restricted one; "shelf" shadows
// nothing and has no slot; "table" replaces the built-in table type.
const bj::object& workspace() {
    static const bj::object bundle = quorvel::json::parseJson(R"({
      "types": [
        "not a type",
        {"id": "board", "fields": [
          {"id": "title", "kind": "string"},
          7,
          {"id": "cols", "kind": "subnodes", "childTypeIds": ["zq-field", "column"]},
          {"id": "any", "kind": "subnodes", "childTypeIds": []},
          {"id": "late", "kind": "subnodes"}
        ]},
        {"id": "open", "fields": [{"id": "free", "kind": "subnodes", "childTypeIds": "zq-field"}]},
        {"id": "shelf"},
        {"id": "table", "fields": [{"id": "rows", "kind": "subnodes", "childTypeIds": ["row"]}]},
        {"id": "board", "fields": [{"id": "second", "kind": "subnodes"}]}
      ]})").as_object();
    return bundle;
}

}  // namespace

TEST(SlotFieldFor, FindsTheFirstSlotThatTakesTheChild) {
    struct Case {
        const char* parentType;
        const char* childType;
        std::optional<std::string> slot;
    };
    const std::vector<Case> cases{
        {"board", "column", "cols"},
        {"board", "zq-field", "cols"},
        {"board", "note", "any"},  // an empty list takes every type
        {"board", "", "any"},      // a shape has no type id
        {"open", "note", "free"},  // a list that is not a list takes every type
        {"shelf", "note", std::nullopt},
        {"table", "row", "rows"},  // the workspace's type hides the built-in one
        {"table", "field", std::nullopt},
        {"class", "member", "static_fields"},  // built-in: the first of four member slots
        {"directory", "file", "entries"},
        {"directory", "note", std::nullopt},
        {"no-such-type", "note", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slotFieldFor(workspace(), c.parentType, c.childType), c.slot) << c.parentType << " / " << c.childType;
}

TEST(SlotFieldFor, WorkspaceWithoutATypeListUsesTheCatalog) {
    for (const char* text : {R"({})", R"({"types": {"table": {}}})", R"({"types": null})"}) {
        const bj::object bundle = quorvel::json::parseJson(text).as_object();
        EXPECT_EQ(slotFieldFor(bundle, "table", "zq-field"), "fields") << text;
        EXPECT_EQ(slotFieldFor(bundle, "table", "index"), "indexes") << text;
    }
}
