/*
 * Checks the sizes, rows and slot bands that layout gives to cards, against numbers worked out by
 * hand. A full card is a header of 32, then 22 for each row or slot caption, then the slot
 * contents, then 10 at the bottom. Children are laid out through their parent, and the kind of
 * slot decides whether they come out compact or full. Later tests cover what must hold across
 * cards: repeated layout changes nothing, deep nesting stays fast up to a bound, mirrors follow
 * their target, and a shared cache does not mix cards up.
 */
#include "card_fixture.hpp"

#include "quorvel_core/scene/layout/card_layout.hpp"
#include "quorvel_core/types/type_doc_error.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::scene::testing {

namespace {

// "fixed" and "secret" differ only in their id, yet the heights expected below differ, so layout
// goes by the id as well as by the document. "bad" gives a number where a field's kind should be a
// string, which makes reading the type fail.
constexpr std::string_view kTypes = R"([
  {"id": "note", "name": "Note", "fields": [{"id": "a"}, {"id": "b"}, {"id": "c"}]},
  {"id": "fixed", "autoHeight": false, "fields": [{"id": "a"}]},
  {"id": "secret", "autoHeight": false, "fields": [{"id": "a"}]},
  {"id": "holder", "name": "Holder", "fields": [
    {"id": "row", "kind": "subnodes", "layout": "row"}, {"id": "col", "kind": "subnodes"}]},
  {"id": "data-table", "fields": [{"id": "name"}, {"id": "value", "kind": "array"}]},
  {"id": "flags", "fields": [
    {"id": "on", "kind": "bool", "sparse": true}, {"id": "title"}, {"id": "cap", "kind": "label"},
    {"id": "ico", "kind": "icon"}, {"id": "p", "panel": true}]},
  {"id": "op", "compute": "operator", "fields": [{"id": "a"}, {"id": "b"}]},
  {"id": "box", "fields": [
    {"id": "title"}, {"id": "cap", "kind": "label"}, {"id": "s", "kind": "subnodes"},
    {"id": "more", "kind": "subnodes", "expanded": true}]},
  {"id": "bad", "fields": [{"id": "a"}, {"id": "b", "kind": 5}]}
])";

class CardLayoutTest : public CardFixture {
protected:
    // Each test gets a new fixture with an empty registry, so the types have to be registered
    // again before any card is laid out.
    void SetUp() override { types(kTypes); }

    // A row without an id is a caption, for a label field or for a slot. Value rows carry the id
    // of their field.
    static std::vector<std::optional<std::string>> rowIds(const TypedNode& card) {
        std::vector<std::optional<std::string>> ids;
        for (const TypedRow& row : card.rows) ids.push_back(row.id);
        return ids;
    }
};

std::string repeated(std::string_view unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

}  // namespace

TEST_F(CardLayoutTest, HeightsOfTopLevelCards) {
    // JSON allows no comma after the last item, so nine rows carry one and the tenth is added
    // without.
    const std::string tenRows = "[" + repeated(R"({"x": 1},)", 9) + R"({"x": 1}])";
    struct Case {
        const char* what;
        std::string typeId;
        std::string values;
        double storedHeight;
        double height;
    };
    // Three rows give 32 + 3 * 22 + 10 = 108. A data table has 58 without rows and 20 more for
    // each of six, which makes 178. Ten rows in full would take 258 but give only 188, so long
    // tables are cut short. A type of unknown id gets 40 whatever height was stored.
    const std::vector<Case> cases = {
        {"unknown type", "nope", "{}", 77, 40},
        {"fixed height kept", "fixed", "{}", 120, 120},
        {"fixed without height", "fixed", "{}", 0, 40},
        {"secret without height takes its minimum", "secret", "{}", 0, 44},
        {"three string rows", "note", "{}", 0, 108},
        {"operator '!' hides b", "op", R"({"op": "!"})", 0, 32 + 22 + 10},
        {"data table, columns and 10 rows", "data-table", R"({"value": )" + tenRows + "}", 0, 188},
        {"data table, 6 rows shown all", "data-table", R"({"value": [{"x":1},{"x":1},{"x":1},{"x":1},{"x":1},{"x":1}]})",
         0, 52 + 120 + 6},
        {"data table, no columns, no rows", "data-table", R"({"value": []})", 0, 58},
        {"data table, value not a list", "data-table", R"({"value": "x"})", 0, 58},
    };
    for (const Case& c : cases) {
        auto node = card(c.typeId, c.values, {.width = 150, .height = c.storedHeight});
        layout::layoutCard(*node);
        EXPECT_EQ(node->height, c.height) << c.what;
        EXPECT_EQ(node->width, 150) << c.what;
    }
}

TEST_F(CardLayoutTest, AnUnknownTypeHasNoRows) {
    auto node = card("nope");
    // A row left from an earlier layout must go, or the card would keep showing fields that no
    // type describes.
    node->rows.push_back(TypedRow{.id = "stale"});
    layout::layoutCard(*node);
    EXPECT_TRUE(node->rows.empty());
    EXPECT_TRUE(node->slotBands.empty());
}

TEST_F(CardLayoutTest, CollapsedCardsFitTheirLabel) {
    auto shortLabel = card("note", R"({"a": "abcde"})");
    auto longLabel = card("note", "{}", {.name = repeated("n", 60)});
    for (const auto& node : {shortLabel, longLabel}) {
        node->collapsed = true;
        layout::layoutCard(*node);
        EXPECT_EQ(node->height, 30);
        EXPECT_TRUE(node->rows.empty());
    }
    // Five letters give 90 and sixty give 320. At the 7 units a letter that compact cards use,
    // sixty would need 420 before any padding, so the width is bounded.
    EXPECT_EQ(shortLabel->width, 90);
    EXPECT_EQ(longLabel->width, 320);
}

TEST_F(CardLayoutTest, ValueRowsStackBelowTheHeader) {
    auto node = card("note");
    layout::layoutCard(*node);
    ASSERT_EQ(node->rows.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        // The tops are 32, 54 and 76, so each row starts where the one before it ends.
        EXPECT_EQ(node->rows[i].top, 32 + 22.0 * static_cast<double>(i));
        EXPECT_EQ(node->rows[i].height, 22);
    }
}

TEST_F(CardLayoutTest, RowSlotWidensTheCardAndPlacesItsChildren) {
    auto parent = card("holder", "{}", {.width = 100});
    auto first = inSlot(parent, rect(100, 30), "row");
    auto second = inSlot(parent, rect(120, 40), "row");
    layout::layoutCard(*parent);
    // Each child takes its width plus a gap of 6, between 14 on the left and 10 on the right: 256
    // in all, so the stored 100 grows.
    EXPECT_EQ(parent->width, 14 + 106 + 126 + 10);
    EXPECT_EQ(first->x, 14);
    EXPECT_EQ(second->x, 14 + 106);
    EXPECT_EQ(first->y, 32 + 22);
    EXPECT_EQ(second->y, 32 + 22);
    ASSERT_EQ(parent->slotBands.size(), 2U);
    EXPECT_EQ(parent->slotBands[0].top, 32);
    // The band reaches from the slot's caption to the foot of its tallest child, 40 high, with no
    // gap added below.
    EXPECT_EQ(parent->slotBands[0].bottom, 54 + 40);
    EXPECT_EQ(parent->slotBands[0].fieldId, "row");
    EXPECT_EQ(parent->slotBands[1].top, 94);
    EXPECT_EQ(parent->slotBands[1].bottom, 94 + 22 + 6);  // an empty slot is 6 high
    EXPECT_EQ(parent->height, 122 + 10);
    EXPECT_EQ(rowIds(*parent), (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
}

TEST_F(CardLayoutTest, AStoredWidthWiderThanTheRowSlotStays) {
    auto parent = card("holder", "{}", {.width = 400});
    inSlot(parent, rect(100, 30), "row");
    layout::layoutCard(*parent);
    // The slot needs only 14 + 106 + 10 = 130. Layout widens a card for its row slot but does not
    // shrink it to fit.
    EXPECT_EQ(parent->width, 400);
}

TEST_F(CardLayoutTest, ColumnSlotChildrenTakeTheCardWidth) {
    // A child gets the card's width less 14 and 10, so 300 gives 276. From 50 only 26 would
    // remain, and the lower bound of 40 applies.
    for (const auto& [cardWidth, childWidth] : {std::pair{300.0, 276.0}, std::pair{50.0, 40.0}}) {
        auto parent = card("holder", "{}", {.width = cardWidth});
        auto first = inSlot(parent, rect(10, 10), "col");
        auto second = inSlot(parent, rect(10, 20), "col");
        layout::layoutCard(*parent);
        EXPECT_EQ(first->width, childWidth) << cardWidth;
        EXPECT_EQ(second->width, childWidth) << cardWidth;
        EXPECT_EQ(first->x, 14);
        // The empty row slot comes first and ends at 32 + 22 + 6 = 60; the column's own caption
        // takes the next 22.
        EXPECT_EQ(first->y, 60 + 22);
        EXPECT_EQ(second->y, 82 + 10 + 6);
        // Unlike in a row slot, the gap of 6 follows the last child too and counts towards the
        // band.
        EXPECT_EQ(parent->slotBands.back().bottom, 98 + 20 + 6);
        EXPECT_EQ(parent->height, 124 + 10);
    }
}

TEST_F(CardLayoutTest, CardsInSlotsAreCompactInRowsAndFullInColumns) {
    auto parent = card("holder", "{}", {.width = 300});
    auto compactChild = inSlot(parent, card("note"), "row");
    auto fullChild = inSlot(parent, card("note"), "col");
    // Both flags are set the wrong way round on purpose: the slot has to overwrite them, whatever
    // the child held before.
    compactChild->compact = false;
    fullChild->compact = true;
    layout::layoutCard(*parent);
    EXPECT_TRUE(compactChild->compact);
    // A compact card has a header of 24 and rows of 18, so three rows give 88 where a full card
    // has 108.
    EXPECT_EQ(compactChild->height, 24 + 3 * 18 + 10);
    EXPECT_EQ(compactChild->rows[0].height, 18);
    EXPECT_FALSE(fullChild->compact);
    EXPECT_EQ(fullChild->height, 108);
    EXPECT_EQ(fullChild->width, 276);
}

TEST_F(CardLayoutTest, CompactWidthCountsUtf16Units) {
    struct Case {
        const char* what;
        std::string name;
        std::string values;
        double width;
    };
    // The width is 7 for each unit of the longest text plus 22, kept between 72 and 180. Four
    // letters would give 50 and are raised to 72; thirty would give 232 and are cut to 180. Ten
    // Cyrillic letters count as 10, though they take 20 bytes in UTF-8, and six emoji count as 12.
    const std::vector<Case> cases = {
        {"long value, bounded", "abcd", R"({"a": ")" + repeated("x", 30) + R"("})", 180},
        {"short texts, at least 72", "abcd", "{}", 72},
        {"type name when unnamed", "", R"({"a": "xy"})", 72},
        {"ten Cyrillic letters", "Приветмира", "{}", 7 * 10 + 22},
        {"astral characters count twice", repeated("😀", 6), "{}", 7 * 12 + 22},
    };
    for (const Case& c : cases) {
        auto parent = card("holder");
        auto child = inSlot(parent, card("note", c.values, {.name = c.name}), "row");
        layout::layoutCard(*parent);
        EXPECT_EQ(child->width, c.width) << c.what;
    }
}

TEST_F(CardLayoutTest, SparseFieldsTakeARowOnlyWhenSet) {
    struct Case {
        std::string values;
        bool hasRow;
    };
    // Only a true boolean counts as set: the text "yes" gives no row, the same as false or a
    // missing value.
    for (const Case& c : std::vector<Case>{{R"({"on": false})", false},
                                           {R"({"on": "yes"})", false},
                                           {"{}", false},
                                           {R"({"on": true})", true}}) {
        auto node = card("flags", c.values);
        layout::layoutCard(*node);
        const auto ids = rowIds(*node);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), std::optional<std::string>("on")), c.hasRow ? 1 : 0) << c.values;
        // The title row, the caption of "cap"; the icon and the panel field take none.
        EXPECT_EQ(node->rows.size(), c.hasRow ? 3U : 2U) << c.values;
    }
}

TEST_F(CardLayoutTest, CompactViewDropsCaptionsRepeatedNamesAndExpandedSlots) {
    // The title repeats the card's name, which is what makes the compact view leave its row out.
    auto parent = card("box", R"({"title": "Box"})", {.name = "Box"});
    parent->compactView = true;
    auto nested = inSlot(parent, card("note"), "s");
    auto expanded = inSlot(parent, rect(10, 10), "more");
    layout::layoutCard(*parent);
    EXPECT_TRUE(parent->rows.empty());
    ASSERT_EQ(parent->slotBands.size(), 1U);
    // With no caption the slot's children start 4 below the header, at 36 instead of 54.
    EXPECT_EQ(nested->y, 32 + 4);
    EXPECT_EQ(nested->height, 30);  // drawn collapsed
    EXPECT_TRUE(nested->rows.empty());
    EXPECT_EQ(parent->height, 36 + 30 + 6 + 10);
    EXPECT_EQ(expanded->y, 0);  // its slot is not shown

    // Switching back must restore everything. The rows are the title, the caption of "cap" and
    // those of the two slots, and the nested card is full height again, so drawing it collapsed
    // left no lasting mark.
    parent->compactView = false;
    layout::layoutCard(*parent);
    EXPECT_EQ(rowIds(*parent), (std::vector<std::optional<std::string>>{"title", std::nullopt, std::nullopt,
                                                                         std::nullopt}));
    EXPECT_EQ(nested->height, 108);
}

TEST_F(CardLayoutTest, LayoutIsIdempotent) {
    auto parent = card("holder", "{}", {.width = 120});
    auto inner = inSlot(parent, card("holder"), "row");
    inSlot(inner, card("note"), "col");
    inSlot(parent, card("note"), "col");
    layout::layoutCard(*parent);
    const auto width = parent->width;
    const auto height = parent->height;
    const auto innerHeight = inner->height;
    // Layout reads the widths and heights that it wrote itself the time before. If a gap or
    // padding were added to a stored size, the card would grow with each pass.
    layout::layoutCard(*parent);
    EXPECT_EQ(parent->width, width);
    EXPECT_EQ(parent->height, height);
    EXPECT_EQ(inner->height, innerHeight);
    // The bands are replaced on each pass; appending would leave four.
    EXPECT_EQ(parent->slotBands.size(), 2U);
}

TEST_F(CardLayoutTest, ChildrenOutsideShownSlotsAreLeftAlone) {
    auto parent = card("holder");
    // This child names no slot at all, while the next names one that its parent's type lacks.
    // Neither may be moved or sized.
    auto stray = parent->addChild(card("note", "{}", {.x = 5, .y = 6, .height = 3}));
    auto unknownSlot = inSlot(parent, card("note", "{}", {.height = 3}), "nope");
    layout::layoutCard(*parent);
    EXPECT_EQ(stray->x, 5);
    EXPECT_EQ(stray->height, 3);
    EXPECT_EQ(unknownSlot->height, 3);
}

TEST_F(CardLayoutTest, NestedRowSlotsLayOutInLinearTime) {
    // A full card measures its row slot children, then places them; a
    // compact card's column children are full again. Laid out afresh both
    // times, 60 levels of row and column slots would take 2^30 layouts.
    auto top = card("holder");
    auto at = top;
    // Level 59 is odd, so the innermost card sits in a column slot and is full, while its parent,
    // added at level 58, sits in a row slot and is compact.
    for (int level = 0; level < 60; ++level) at = inSlot(at, card("holder"), level % 2 == 0 ? "row" : "col");
    // No time is measured here: with the work doubling at every second level, this call would
    // simply not come back.
    layout::layoutCard(*top);
    EXPECT_FALSE(at->compact);
    // Two empty slots, each a caption of 22 and a body of 6, between the header and the bottom
    // padding make 98.
    EXPECT_EQ(at->height, 32 + 22 + 6 + 22 + 6 + 10);
    EXPECT_TRUE(std::dynamic_pointer_cast<TypedNode>(at->parent()->shared_from_this())->compact);
}

TEST_F(CardLayoutTest, NestingDeeperThanTheBoundIsRefused) {
    // The top card is not counted as a level. Each parent keeps its child alive, so returning the
    // top is enough to hold the whole chain during layout.
    auto chain = [&](int levels) {
        auto top = card("holder");
        auto at = top;
        for (int level = 0; level < levels; ++level) at = inSlot(at, card("holder"), "col");
        return top;
    };
    // The bound itself is still allowed; one level more throws.
    EXPECT_NO_THROW(layout::layoutCard(*chain(layout::kMaxCardNesting)));
    EXPECT_THROW(layout::layoutCard(*chain(layout::kMaxCardNesting + 1)), layout::CardNestingError);
}

TEST_F(CardLayoutTest, MirrorsLayOutThroughTheirTarget) {
    auto target = scene->root()->addChild(card("note", "{}", {.namespaceName = "w", .id = "t"}));
    // The target is not laid out first, so the mirror's height and rows must come from laying out
    // the target's content through the mirror.
    auto mirror = scene->root()->addChild(std::make_shared<MirrorNode>(NodeInit{}, "w::t", registry, scene));
    auto lost = scene->root()->addChild(std::make_shared<MirrorNode>(NodeInit{}, "w::gone", registry, scene));
    layout::layoutCard(*mirror);
    layout::layoutCard(*lost);
    EXPECT_EQ(mirror->height, 108);
    EXPECT_EQ(mirror->rows.size(), 3U);
    // A mirror whose target cannot be found gets a height of 48 and is no error. An empty key,
    // used further down, ends the same way.
    EXPECT_EQ(lost->height, 48);

    // This parent is not part of the scene, so its mirrors find the target through the scene they
    // were given and not through their own place in the tree.
    auto parent = card("holder");
    auto inSlotMirror = inSlot(parent, std::make_shared<MirrorNode>(NodeInit{}, "w::t", registry, scene), "col");
    auto inSlotLost = inSlot(parent, std::make_shared<MirrorNode>(NodeInit{}, "", registry, scene), "col");
    layout::layoutCard(*parent);
    EXPECT_EQ(inSlotMirror->height, 108);
    EXPECT_EQ(inSlotLost->height, 48);
}

// Cards laid out in one pass share what their types' documents say, never
// what their values decide: each card gets the rows that laying it out
// alone gives.
TEST_F(CardLayoutTest, CardsOfOneTypeInOnePassKeepTheirOwnRows) {
    struct Case {
        const char* typeId;
        const char* values;
    };
    // Cards of one type with different values follow each other on purpose. A cache that held the
    // row list of the "!" card would hand it on to the "+" card, and its height would then differ
    // from the card laid out alone.
    const std::vector<Case> cases = {
        {"op", R"({"op": "!"})"}, {"op", R"({"op": "+"})"},   {"op", "{}"},
        {"flags", R"({"on": true})"}, {"flags", "{}"},        {"note", R"({"a": "x"})"},
        {"op", R"({"op": "!"})"}, {"holder", "{}"},           {"flags", R"({"on": false})"},
    };
    // One cache serves the whole loop; created inside it, each card would start afresh and nothing
    // would be shared.
    layout::TypeFactsCache shared;
    for (const Case& c : cases) {
        auto inPass = card(c.typeId, c.values);
        auto alone = card(c.typeId, c.values);
        layout::layoutCard(*inPass, shared);
        layout::layoutCard(*alone);
        EXPECT_EQ(inPass->height, alone->height) << c.typeId << " " << c.values;
        EXPECT_EQ(rowIds(*inPass), rowIds(*alone)) << c.typeId << " " << c.values;
    }
}

// A field of the wrong shape fails every card of its type, each with the
// error of a card laid out alone: a failed read is not kept.
TEST_F(CardLayoutTest, ATypeThatFailsFailsEveryCardInThePass) {
    std::string alone;
    try {
        layout::layoutCard(*card("bad"));
    } catch (const types::TypeDocError& error) {
        alone = error.what();
    }
    // An empty text means that the lone card did not fail as expected, and the comparisons below
    // would then have nothing to go by.
    ASSERT_FALSE(alone.empty());
    layout::TypeFactsCache shared;
    // The second round is the one that matters, as it meets the cache after a failed read. Had a
    // half-read type been kept, that card would be laid out and reach ADD_FAILURE.
    for (int i = 0; i < 2; ++i) {
        auto node = card("bad");
        try {
            layout::layoutCard(*node, shared);
            ADD_FAILURE() << "card " << i << " was laid out";
        } catch (const types::TypeDocError& error) {
            EXPECT_EQ(error.what(), alone) << "card " << i;
        }
    }
}

}  // namespace quorvel::scene::testing
