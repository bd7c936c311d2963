/*
 * Builds small scenes by hand, runs the layout and compares the resulting rectangles with sums
 * worked out in the expectations. Most tests go through scene->layout(), whose steps depend on
 * their order: edges move to their common group, contact sheets divide their area into cells,
 * flows stack their items, and outer groups come before inner ones. Two tests call
 * layoutContactSheets directly to look at that step alone. Positions are local to the parent, so a
 * group's own x and y never appear in its children's expected values. In groups without a preset,
 * 26 units at the top are kept free before the padding starts.
 */
#include "layout/card_fixture.hpp"

#include "quorvel_core/scene/layout/contact_sheet.hpp"
#include "quorvel_core/scene/layout/flow_layout.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quorvel::scene::testing {

using geometry::Rect;

namespace {

// The ids are what the card tests pass to card(). "holder" has a single field of kind "subnodes",
// while "note" has three fields with no kind given, so the two come out at different heights.
constexpr std::string_view kTypes = R"([
  {"id": "note", "fields": [{"id": "a"}, {"id": "b"}, {"id": "c"}]},
  {"id": "holder", "fields": [{"id": "s", "kind": "subnodes"}]}
])";

class SceneLayoutTest : public CardFixture {
protected:
    // Runs before each test body, so the types are known before a card names one of them.
    void SetUp() override { types(kTypes); }

    // Fields not named in the braces keep the defaults of GroupFields. The expected sums rely on
    // this: a sheet or flow that gives no pad or gap is arranged with 8 for both.
    std::shared_ptr<GroupNode> group(double x, double y, double width, double height, GroupFields fields = {}) {
        return std::make_shared<GroupNode>(NodeInit{.x = x, .y = y, .width = width, .height = height},
                                           std::move(fields));
    }

    // Reads the node's own x and y, which are relative to its parent, not world coordinates.
    static Rect cellOf(const Node& node) { return Rect{node.x, node.y, node.width, node.height}; }
};

}  // namespace

// The inner area is 216 - 2 * 8 = 200 wide and 242 - 26 - 2 * 8 = 200 high. Four items form a 2 by
// 2 grid with 8 between cells, so a cell is (200 - 8) / 2 = 96 and the second column starts at 8 +
// 96 + 8 = 112. The sheet's position of 1000, 500 must not show up in the cells.
TEST_F(SceneLayoutTest, ContactSheetFillsAGridOfEqualCells) {
    auto sheet = scene->root()->addChild(group(1000, 500, 216, 242, {.contactSheet = true}));
    std::vector<std::shared_ptr<ShapeNode>> items;
    for (int i = 0; i < 4; ++i) items.push_back(sheet->addChild(rect(10, 10)));
    // The edge is a fifth child, but it must neither take a cell nor be moved, hence the
    // distinctive 3 and 4.
    auto edge = sheet->addChild(std::make_shared<Edge>(items[0], items[1]));
    edge->x = 3;
    edge->y = 4;
    scene->layout();
    EXPECT_EQ(cellOf(*items[0]), (Rect{8, 34, 96, 96}));
    EXPECT_EQ(cellOf(*items[1]), (Rect{112, 34, 96, 96}));
    EXPECT_EQ(cellOf(*items[2]), (Rect{8, 138, 96, 96}));
    EXPECT_EQ(cellOf(*items[3]), (Rect{112, 138, 96, 96}));
    EXPECT_EQ(edge->x, 3);
    EXPECT_EQ(edge->y, 4);
    EXPECT_EQ(sheet->width, 216);
}

TEST_F(SceneLayoutTest, ContactSheetColumnsFollowTheSheetShape) {
    // Inner size 300 by 100: three items side by side in one row.
    auto sheet = scene->root()->addChild(group(0, 0, 316, 142, {.contactSheet = true}));
    std::vector<std::shared_ptr<ShapeNode>> items;
    for (int i = 0; i < 3; ++i) items.push_back(sheet->addChild(rect(10, 10)));
    layout::layoutContactSheets(scene->all());
    // Two gaps of 8 between three columns leave 284, about 94.67 each. Rectangles are compared
    // exactly, so the order of the arithmetic here matters for the last bits.
    const double cell = (300 - 2 * 8) / 3.0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cellOf(*items[i]), (Rect{8 + static_cast<double>(i) * (cell + 8), 34, cell, 100})) << i;
    }
}

TEST_F(SceneLayoutTest, SheetsWithoutRoomForCellsStayAsTheyWere) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double width;
        double height;
        int items;
    };
    // The first case leaves 24 by 18 inside the padding for nine items, too little for usable
    // cells. The others give no positive or finite area at all.
    const std::vector<Case> cases = {
        {"cells of 4 or less", 40, 60, 9},     {"zero size", 0, 0, 2},   {"negative size", -100, -100, 1},
        {"infinite width", inf, 200, 3},        {"NaN height", 200, nan, 3},
    };
    for (const Case& c : cases) {
        auto sheet = scene->root()->addChild(group(0, 0, c.width, c.height, {.contactSheet = true}));
        std::vector<std::shared_ptr<ShapeNode>> items;
        for (int i = 0; i < c.items; ++i) items.push_back(sheet->addChild(rect(7, 9)));
        // Passes just the current sheet, because the sheets of earlier cases stay attached to the
        // root.
        layout::layoutContactSheets({sheet});
        for (const auto& item : items) EXPECT_EQ(cellOf(*item), (Rect{0, 0, 7, 9})) << c.what;
    }
}

// The lower item is added first, so stacking in child order would fail. Sorted by y, the upper one
// lands at 26 + 8 = 34 and the lower one at 34 + 40 + 8 = 82. Attaching "both" horizontally
// stretches the upper item to 200 - 16 = 184, while the other keeps its width of 50.
TEST_F(SceneLayoutTest, ColumnFlowStacksByWorldPosition) {
    auto flow = scene->root()->addChild(group(10, 20, 200, 300, {.layout = "column"}));
    auto lower = flow->addChild(rect(50, 30));
    lower->y = 100;
    auto upper = flow->addChild(rect(60, 40));
    upper->y = 50;
    upper->hAttach = "both";
    auto edge = flow->addChild(std::make_shared<Edge>(lower, upper));
    edge->x = 1;
    edge->y = 2;
    scene->layout();
    EXPECT_EQ(cellOf(*upper), (Rect{8, 26 + 8, 200 - 16, 40}));
    EXPECT_EQ(cellOf(*lower), (Rect{8, 34 + 40 + 8, 50, 30}));
    EXPECT_EQ(edge->x, 1);
    EXPECT_EQ(edge->y, 2);
    EXPECT_EQ(flow->children().front(), lower);  // child order is kept
}

// With a preset the content starts at the padding itself, y = 10 instead of 36. The left item
// stretches to 100 - 2 * 10 = 80, and the right one follows at 10 + 60 + 5 = 75.
TEST_F(SceneLayoutTest, RowFlowWithPresetHasNoTitleStrip) {
    auto flow = scene->root()->addChild(group(0, 0, 300, 100, {.preset = "a4", .layout = "row", .gap = 5, .pad = 10}));
    auto right = flow->addChild(rect(50, 30));
    right->x = 200;
    auto left = flow->addChild(rect(60, 40));
    left->vAttach = "both";
    scene->layout();
    EXPECT_EQ(cellOf(*left), (Rect{10, 10, 60, 80}));
    EXPECT_EQ(cellOf(*right), (Rect{75, 10, 50, 30}));
}

// NaN compares false with everything, which would break a plain less-than sort. Finite values come
// first (1, then 5), and the two NaN items follow in child order. Each step is 10 high plus a gap
// of 8, giving 34, 52, 70 and 88.
TEST_F(SceneLayoutTest, FlowWithNonFinitePositionsStillOrdersItsItems) {
    auto flow = scene->root()->addChild(group(0, 0, 100, 100, {.layout = "column"}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::shared_ptr<ShapeNode>> items;
    for (double y : {nan, 5.0, nan, 1.0}) {
        items.push_back(flow->addChild(rect(10, 10)));
        items.back()->y = y;
    }
    scene->layout();
    EXPECT_EQ(items[3]->y, 34);
    EXPECT_EQ(items[1]->y, 52);
    EXPECT_EQ(items[0]->y, 70);
    EXPECT_EQ(items[2]->y, 88);
}

TEST_F(SceneLayoutTest, OuterGroupsAreArrangedBeforeInnerOnes) {
    auto outer = scene->root()->addChild(group(0, 0, 216, 242, {.contactSheet = true}));
    auto inner = outer->addChild(group(0, 0, 10, 10, {.layout = "column"}));
    auto item = inner->addChild(rect(5, 5));
    outer->addChild(rect(10, 10));
    scene->layout();
    // The inner group first takes its cell, then stacks its item inside it.
    EXPECT_EQ(cellOf(*inner), (Rect{8, 34, 200, 96}));
    EXPECT_EQ(item->x, 8);
    EXPECT_EQ(item->y, 34);
}

// A card directly inside a card keeps its height of 5, but a group in between makes the inner card
// sized again. A mirror takes the height of its target, and one whose target does not exist gets
// 48.
TEST_F(SceneLayoutTest, CardSizingSkipsCardsInsideCards) {
    auto group1 = scene->root()->addChild(group(0, 0, 0, 0));
    auto top = group1->addChild(card("holder", "{}", {.namespaceName = "w", .id = "top"}));
    auto nested = top->addChild(card("note", "{}", {.height = 5}));  // no slot
    auto insideGroup = top->addChild(group(0, 0, 0, 0))->addChild(card("note"));
    auto mirror = scene->root()->addChild(std::make_shared<MirrorNode>(NodeInit{}, "w::top", registry, scene));
    auto lost = scene->root()->addChild(std::make_shared<MirrorNode>(NodeInit{}, "w::none", registry, scene));
    scene->layout();
    EXPECT_EQ(top->height, 32 + 22 + 6 + 10);
    EXPECT_EQ(nested->height, 5);
    EXPECT_EQ(insideGroup->height, 108);
    EXPECT_EQ(mirror->height, top->height);
    EXPECT_EQ(lost->height, 48);
}

TEST_F(SceneLayoutTest, EdgesMoveToTheirCommonGroupBeforeTheArrangements) {
    auto sheet = scene->root()->addChild(group(0, 0, 216, 242, {.contactSheet = true}));
    auto a = sheet->addChild(rect(1, 1));
    auto b = sheet->addChild(rect(1, 1));
    auto edge = scene->root()->addChild(std::make_shared<Edge>(a, b));
    scene->layout();
    EXPECT_EQ(edge->parent(), sheet.get());
    // Two items only, one above the other: the edge took no cell.
    EXPECT_EQ(cellOf(*b), (Rect{8, 138, 200, 96}));
}

// The order shows in the second item: the sheet alone would leave it at 34 + 96 + 8 = 138, and the
// flow's gap of 20 moves it to 150.
TEST_F(SceneLayoutTest, AContactSheetThatFlowsIsArrangedAsASheetFirst) {
    auto both = scene->root()->addChild(group(0, 0, 216, 242, {.contactSheet = true, .layout = "column", .gap = 20}));
    auto first = both->addChild(rect(1, 1));
    auto second = both->addChild(rect(1, 1));
    scene->layout();
    // The sheet sizes the two cells 200 by 96 one above the other; the flow then restacks them 20 apart.
    EXPECT_EQ(cellOf(*first), (Rect{8, 34, 200, 96}));
    EXPECT_EQ(cellOf(*second), (Rect{8, 34 + 96 + 20, 200, 96}));
}

// If each of the 100000 groups cost time in proportion to its depth, the total would be about 5
// billion steps. Each group starts at 1, 1, so the final 8, 34 shows that the pass reached the
// innermost one.
TEST_F(SceneLayoutTest, DeeplyNestedFlowGroupsTakeLinearTime) {
    // Built from the innermost group out, so each addChild finds no ancestors to check.
    const auto innermost = group(1, 1, 10, 10, {.layout = "column"});
    auto item = innermost->addChild(rect(5, 5));
    std::shared_ptr<Node> outer = innermost;
    for (int level = 0; level < 100000; ++level) {
        auto wrapper = group(1, 1, 10, 10, {.layout = "column"});
        wrapper->addChild(outer);
        outer = wrapper;
    }
    scene->root()->addChild(outer);
    scene->layout();
    EXPECT_EQ(innermost->x, 8);
    EXPECT_EQ(innermost->y, 34);
    EXPECT_EQ(item->y, 34);
}

}  // namespace quorvel::scene::testing
