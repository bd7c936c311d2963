/*
 * Checks where a card's connection points land in world coordinates: exec outputs on the right
 * edge, field inputs on the left edge, and side ports at the header or at half the height. The
 * fixture loads a small set of types before each test; a helper then adds a card to the scene's
 * root and lays it out, so the expected points are plain sums from (100, 50). The test that folds
 * a card before asking for its field ports lays it out again first.
 */
#include "card_fixture.hpp"

#include "quorvel_core/scene/layout/card_layout.hpp"
#include "quorvel_core/scene/layout/card_ports.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::scene::testing {

using geometry::Point;

namespace {

// The first three types differ in their exec outputs: a list of three, a bare true, and none.
// flow-sequence declares none either, yet gets its ports from the steps value.
constexpr std::string_view kTypes = R"([
  {"id": "three", "execPorts": {"output": [{"id": "a"}, {"id": "b"}, {"id": "c"}]}, "fields": [{"id": "v"}]},
  {"id": "one", "execPorts": {"output": true}, "fields": [{"id": "v"}]},
  {"id": "none", "fields": [{"id": "v"}]},
  {"id": "flow-sequence", "fields": [{"id": "steps", "kind": "int"}]},
  {"id": "op", "compute": "operator", "fields": [{"id": "a"}, {"id": "b"}]},
  {"id": "shown", "contentRender": true, "fields": [{"id": "body"}]},
  {"id": "holder", "fields": [{"id": "s", "kind": "subnodes"}]}
])";

class CardPortsTest : public CardFixture {
protected:
    void SetUp() override { types(kTypes); }

    // A laid-out card at world position (100, 50) in the scene's root.
    std::shared_ptr<TypedNode> placed(const std::string& typeId, std::string_view values = "{}", double height = 0) {
        auto node = scene->root()->addChild(card(typeId, values, {.x = 100, .y = 50, .width = 200}));
        layout::layoutCard(*node);
        // Set after layoutCard, so nothing the layout does to the height can replace the one a
        // test asks for; 0 keeps the laid-out height.
        if (height > 0) node->height = height;
        return node;
    }
};

}  // namespace

TEST_F(CardPortsTest, SeveralExecOutputsSpreadDownTheRightEdge) {
    struct Case {
        const char* what;
        double height;
        std::vector<double> ys;
    };
    const std::vector<Case> cases = {
        // start = max(50 + 14 + 34 - 24, 50 + 36); the card is tall enough.
        {"tall card", 200, {86, 110, 134}},
        // limit = max(86, 50 + 60 - 14 - 48) = 86: still no higher than 36 below the top.
        {"short card", 60, {86, 110, 134}},
    };
    for (const Case& c : cases) {
        auto node = placed("three", "{}", c.height);
        const std::vector<std::string> ids = {"a", "b", "c"};
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(layout::execOutputPortWorld(*node, ids[i]), (Point{300, c.ys[i]})) << c.what << " " << ids[i];
        }
        // An id that matches no output gets the first port's point, not an empty result.
        EXPECT_EQ(layout::execOutputPortWorld(*node, "zzz"), (Point{300, c.ys[0]})) << c.what;
    }
}

TEST_F(CardPortsTest, ExecOutputsOfFewPorts) {
    // A single output sits on the header's middle line, 50 + 14 = 64, at the right edge, 100 + 200
    // = 300.
    EXPECT_EQ(layout::execOutputPortWorld(*placed("one"), "exec"), (Point{300, 64}));
    EXPECT_EQ(layout::execOutputPortWorld(*placed("none"), "exec"), std::nullopt);
    EXPECT_EQ(layout::execOutputPortWorld(*placed("unknown-type"), "exec"), std::nullopt);
}

// Text and a missing value both fall back to 2 steps, 1e300 is held to 8, and -5 is raised to 1.
TEST_F(CardPortsTest, SequenceStepsReadLeniently) {
    // Steps as text or beyond the range still give a sane number of ports.
    for (const auto& [values, count] : std::vector<std::pair<std::string, std::size_t>>{
             {R"({"steps": "lots"})", 2}, {R"({"steps": 1e300})", 8}, {R"({"steps": -5})", 1}, {"{}", 2}}) {
        auto node = placed("flow-sequence", values, 400);
        EXPECT_EQ(layout::execOutputPortDefs(*node).size(), count) << values;
        // then-1 is the first port: alone it stays at the header, 50 + 14, and with siblings it
        // moves to 50 + 36.
        EXPECT_EQ(layout::execOutputPortWorld(*node, "then-1")->y, count > 1 ? 86 : 64) << values;
    }
}

TEST_F(CardPortsTest, FieldPortsSitAtTheMiddleOfTheirRow) {
    auto node = placed("op", R"({"op": "+"})");
    // Rows begin 32 below the card's top and are 22 high, so the first spans 82 to 104 and its
    // middle is 93.
    EXPECT_EQ(layout::fieldInputPortWorld(*node, "a"), (Point{100, 50 + 32 + 11}));
    EXPECT_EQ(layout::fieldInputPortWorld(*node, "b"), (Point{100, 50 + 54 + 11}));
    EXPECT_EQ(layout::fieldInputPortWorld(*node, "nope"), std::nullopt);

    auto unary = placed("op", R"({"op": "!"})");
    EXPECT_EQ(layout::fieldInputPortWorld(*unary, "b"), std::nullopt);

    auto folded = placed("op");
    folded->collapsed = true;
    layout::layoutCard(*folded);
    EXPECT_EQ(layout::fieldInputPortWorld(*folded, "a"), std::nullopt);
}

TEST_F(CardPortsTest, SidePortsSitAtTheHeaderUnlessTheCardDrawsContent) {
    auto content = placed("shown", "{}", 100);
    auto plain = placed("none", "{}", 100);
    auto shape = scene->root()->addChild(std::make_shared<ShapeNode>(NodeInit{.y = 10, .height = 40}));
    EXPECT_TRUE(layout::drawsContent(*content));
    // Half of the card's height, 50 + 100 / 2. The plain card is as tall but uses its header, 50 +
    // 14, and the shape uses its own middle, 10 + 40 / 2.
    EXPECT_EQ(layout::nodePortMidY(*content), 100);
    EXPECT_EQ(layout::nodePortMidY(*plain), 64);
    EXPECT_EQ(layout::nodePortMidY(*shape), 30);

    content->collapsed = true;
    EXPECT_FALSE(layout::drawsContent(*content));
    content->collapsed = false;

    auto holder = placed("holder");
    holder->compactView = true;
    auto inner = holder->addChild(card("shown"));
    EXPECT_FALSE(layout::drawsContent(*inner));  // a card inside compactView is drawn collapsed
    // With compactView cleared below, the slot is the one remaining reason for inner to draw no
    // content.
    inner->fieldId = "s";
    holder->compactView = false;
    layout::layoutCard(*holder);
    EXPECT_FALSE(layout::drawsContent(*inner));  // a card in a slot never draws content
    EXPECT_EQ(layout::nodePortMidY(*inner), layout::headerMidY(*inner));
    EXPECT_EQ(layout::headerMidY(*inner), 50 + inner->y + 14);
}

}  // namespace quorvel::scene::testing
