/*
 * Checks where an edge touches its two nodes and in which direction it leaves them. The first
 * tests cover the parts: anchor points, anchor directions and the side that faces another point.
 * The later ones run resolveEdgeEnds, which combines these with field ports. A field that cannot
 * be placed falls back to the anchor, and an auto anchor looks at ports before positions. Many
 * expected points come from the layout functions or edgeAnchorPoint, so they follow a change in
 * card metrics.
 */
#include "edge_fixture.hpp"

#include "quorvel_core/scene/layout/card_ports.hpp"
#include "quorvel_core/scene/routing/edge_endpoints.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorvel::scene::testing {

using geometry::Point;

namespace {

namespace qr = routing;

// The types differ in their exec ports alone: none, three outputs, or an input. They share the
// field v, so a test can swap the type without losing that port.
constexpr std::string_view kTypes = R"([
  {"id": "plain", "fields": [{"id": "v"}]},
  {"id": "three", "execPorts": {"output": [{"id": "a"}, {"id": "b"}, {"id": "c"}]}, "fields": [{"id": "v"}]},
  {"id": "takes", "execPorts": {"input": true}, "fields": [{"id": "v"}]}
])";

class EdgeEndpointsTest : public EdgeFixture {
protected:
    void SetUp() override { types(kTypes); }

    // The diagonal directions are not exact in binary, so directions are compared within 1e-9
    // instead of by equality.
    static bool near(Point a, Point b) { return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9; }
};

const double kDiagonal = std::sqrt(0.5);

}  // namespace

TEST_F(EdgeEndpointsTest, AnchorPointsAndDirections) {
    const auto node = box("n", 10, 20, 100, 50);
    struct Case {
        const char* anchor;
        Point point;
        Point direction;
    };
    const std::vector<Case> cases = {
        {"left", {10, 45}, {-1, 0}},
        {"right", {110, 45}, {1, 0}},
        {"top", {60, 20}, {0, -1}},
        {"bottom", {60, 70}, {0, 1}},
        {"top-left", {10, 20}, {-kDiagonal, -kDiagonal}},
        {"top-right", {110, 20}, {kDiagonal, -kDiagonal}},
        {"bottom-left", {10, 70}, {-kDiagonal, kDiagonal}},
        {"bottom-right", {110, 70}, {kDiagonal, kDiagonal}},
        {"auto", {110, 70}, {kDiagonal, kDiagonal}},  // anything else reads as the bottom-right corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qr::edgeAnchorPoint(*node, c.anchor), c.point) << c.anchor;
        EXPECT_TRUE(near(qr::anchorVector(c.anchor), c.direction)) << c.anchor;
    }
}

TEST_F(EdgeEndpointsTest, SidePortsOfACardSitAtItsHeader) {
    // The card runs from y = 100 to 180, so its vertical middle is 140, where a plain box would
    // have its side ports.
    const auto plain = placedCard("c", "plain", 0, 100, 120, 80);
    const double headerMid = layout::headerMidY(*plain);
    EXPECT_LT(headerMid, 140);  // not the vertical middle
    EXPECT_EQ(qr::edgeAnchorPoint(*plain, "left"), (Point{0, headerMid}));
    EXPECT_EQ(qr::edgeAnchorPoint(*plain, "right"), (Point{120, headerMid}));
}

TEST_F(EdgeEndpointsTest, TheSideFacingTheOtherCentre) {
    const auto node = box("n", 0, 0, 100, 100);  // centre (50, 50)
    struct Case {
        Point towards;
        const char* side;
    };
    // The larger distance from the centre decides: (200, 60) is 150 across and 10 down, so right;
    // (60, 300) is 10 across and 250 down, so bottom. The centre itself is 0 both ways and counts
    // as a tie.
    const std::vector<Case> cases = {
        {{200, 60}, "right"}, {{-200, 60}, "left"}, {{60, 300}, "bottom"}, {{60, -300}, "top"},
        {{150, 150}, "right"},  // a tie goes across
        {{50, 50}, "right"},    {{50, 49}, "top"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qr::resolvedEdgeAnchor(*node, c.towards), c.side) << c.towards.x << "," << c.towards.y;
    }
}

TEST_F(EdgeEndpointsTest, AFixedStartAnchorAndAnAutoEndFacingIt) {
    const auto from = placedCard("from", "plain", 0, 0, 100, 50);
    const auto to = placedCard("to", "plain", 300, 0, 100, 50);
    // Only the start anchor is given; the end keeps its default and takes the left side, because
    // the start card lies to its left.
    const auto link = edge("e", from, to, {.startAnchor = "top"});
    const qr::EdgeEnds ends = qr::resolveEdgeEnds(*link);
    EXPECT_EQ(ends.start, (Point{50, 0}));
    EXPECT_EQ(ends.startDir, (Point{0, -1}));
    EXPECT_EQ(ends.end, (Point{300, layout::nodePortMidY(*to)}));
    EXPECT_EQ(ends.endDir, (Point{-1, 0}));
}

TEST_F(EdgeEndpointsTest, AutoAnchorsFollowThePortsBeforeThePositions) {
    // The end lies straight above the start, so without ports the edge leaves
    // at the top and enters at the bottom.
    struct Case {
        const char* what;
        std::string startType;  // "" for a plain box
        std::string endType;
        EdgeFields fields;
        bool startHasOutput;
        bool endHasInput;
        const char* startSide;
        const char* endSide;
    };
    // A hint can turn one side alone: an end field sends the start to the right while the end
    // still enters at the bottom, and an exec input on the end card moves the end but not the
    // start.
    const std::vector<Case> cases = {
        {"no ports", "", "", {}, false, false, "top", "bottom"},
        {"an end field, even one the end cannot show", "", "", {.endField = "x"}, false, false, "right", "bottom"},
        {"an exec edge", "", "", {.role = "exec"}, false, false, "right", "left"},
        {"data output and input", "", "", {}, true, true, "right", "left"},
        {"exec outputs on the start card", "three", "", {}, false, false, "right", "bottom"},
        {"an exec input on the end card", "", "takes", {}, false, false, "top", "left"},
        {"a fixed anchor wins", "three", "takes", {.startAnchor = "bottom", .endAnchor = "top"}, false, false,
         "bottom", "top"},
    };
    for (const Case& c : cases) {
        scene->root()->clearChildren();
        // The box is converted to a Node pointer so that both branches have a common type; box and
        // card pointers do not convert to each other.
        const std::shared_ptr<Node> from =
            c.startType.empty() ? std::shared_ptr<Node>(box("from", 0, 500)) : placedCard("from", c.startType, 0, 500);
        const std::shared_ptr<Node> to =
            c.endType.empty() ? std::shared_ptr<Node>(box("to", 0, 0)) : placedCard("to", c.endType, 0, 0);
        // These flags are set on cards too, and stay false in the card cases, so there the exec
        // ports decide without help from the data flags.
        from->hasOutput = c.startHasOutput;
        to->hasInput = c.endHasInput;
        const auto link = edge("e", from, to, c.fields);
        const qr::EdgeEnds ends = qr::resolveEdgeEnds(*link);
        EXPECT_EQ(ends.start, qr::edgeAnchorPoint(*from, c.startSide)) << c.what;
        EXPECT_EQ(ends.startDir, qr::anchorVector(c.startSide)) << c.what;
        EXPECT_EQ(ends.end, qr::edgeAnchorPoint(*to, c.endSide)) << c.what;
        EXPECT_EQ(ends.endDir, qr::anchorVector(c.endSide)) << c.what;
    }
}

TEST_F(EdgeEndpointsTest, FieldPortsAsEnds) {
    const auto flow = placedCard("flow", "three", 0, 0, 200, 200);
    const auto target = placedCard("target", "plain", 500, 300, 200);
    // b is the second of three outputs, so an edge that merely took the first one would fail.
    const Point execB = *layout::execOutputPortWorld(*flow, "b");
    const Point fieldV = *layout::fieldInputPortWorld(*target, "v");
    const Point fromFieldV = *layout::fieldInputPortWorld(*flow, "v");

    // An exec edge leaves to the right from its exec output port.
    const qr::EdgeEnds exec =
        qr::resolveEdgeEnds(*edge("x", flow, target, {.startField = "b", .endField = "v", .role = "exec"}));
    EXPECT_EQ(exec.start, execB);
    EXPECT_EQ(exec.startDir, (Point{1, 0}));
    EXPECT_EQ(exec.end, fieldV);
    EXPECT_EQ(exec.endDir, (Point{-1, 0}));

    // Any other edge leaves from the field's input port, on the left.
    const qr::EdgeEnds data = qr::resolveEdgeEnds(*edge("d", flow, target, {.startField = "v"}));
    EXPECT_EQ(data.start, fromFieldV);
    EXPECT_EQ(data.startDir, (Point{-1, 0}));

    // A field the card does not show, an empty field id or a node that is not
    // a card: the anchor decides.
    const auto shape = box("shape", 500, 0);
    const std::vector<EdgeFields> unplaced = {
        {.startField = "nope", .startAnchor = "top"}, {.startField = "", .startAnchor = "top"}};
    for (const EdgeFields& fields : unplaced) {
        // Both fall back to (100, 0), the middle of the top side of a card 200 wide at the origin.
        EXPECT_EQ(qr::resolveEdgeEnds(*edge("u", flow, target, fields)).start, qr::edgeAnchorPoint(*flow, "top"));
    }
    EXPECT_EQ(qr::resolveEdgeEnds(*edge("s", flow, shape, {.endField = "v", .endAnchor = "top"})).end,
              qr::edgeAnchorPoint(*shape, "top"));
}

}  // namespace quorvel::scene::testing
