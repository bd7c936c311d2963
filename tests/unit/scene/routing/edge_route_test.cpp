/*
 * Checks that computeEdgePoints turns an edge into the expected list of points, and that the text
 * keys for points and rectangles round as they should. The fixture places boxes so that their
 * ports fall on round coordinates; a test then builds an edge, asks for its route and compares it
 * with points written by hand or with a curve helper called directly. Lane offsets and obstacles
 * are set straight on the edge before the route is asked for. The function returns a reference to
 * a kept list, so tests that compare two states of one edge copy the first result.
 */
#include "edge_fixture.hpp"
#include "route_test_support.hpp"

#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/routing/curves.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/scene/routing/lane_offset.hpp"
#include "quorvel_core/scene/routing/orthogonal_route.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::scene::testing {

using geometry::Point;
using geometry::Rect;

namespace {

namespace qr = routing;
using qr::Route;
using qr::testing::show;

// The one type that the cards of the rectangle test are made from; the plain boxes of the other
// tests do not name it.
constexpr std::string_view kTypes = R"([{"id": "plain", "fields": [{"id": "v"}]}])";

class EdgeRouteTest : public EdgeFixture {
protected:
    void SetUp() override { types(kTypes); }

    // A box whose right side port sits at (0, 0), and one whose left side
    // port sits at `endPort`.
    void facingBoxes(Point endPort) {
        // A box is 100 by 50 unless told otherwise, so its right middle is (-100 + 100, -25 + 25)
        // = (0, 0). The end's left middle needs only the 25 units of half height taken off.
        from = box("from", -100, -25);
        to = box("to", endPort.x, endPort.y - 25);
    }

    // Null until facingBoxes or the test itself fills them. A test that changes the geometry later
    // does so through these handles, as the cache test does with to->x.
    std::shared_ptr<ShapeNode> from;
    std::shared_ptr<ShapeNode> to;
};

}  // namespace

TEST_F(EdgeRouteTest, ShapesByKind) {
    struct Case {
        const char* what;
        EdgeFields fields;
        Point endPort;
        Route expected;
    };
    // The expected handles of a bezier are 40 units long for level ends 300 apart, and 100 units
    // once the end also lies 200 lower. Points are written out only where the route is a polyline;
    // curves come from the same sampler with the control points given here.
    const std::vector<Case> cases = {
        {"bezier straight ahead", {}, {300, 0}, qr::sampleCubic({0, 0}, {40, 0}, {260, 0}, {300, 0}, 20)},
        {"bezier to a lower end", {}, {300, 200}, qr::sampleCubic({0, 0}, {100, 0}, {200, 200}, {300, 200}, 20)},
        {"an unknown kind is drawn as bezier", {.kind = EdgeKind::other, .otherKind = "wiggly"}, {300, 0},
         qr::sampleCubic({0, 0}, {40, 0}, {260, 0}, {300, 0}, 20)},
        {"line", {.kind = EdgeKind::line}, {300, 200}, {{0, 0}, {300, 200}}},
        {"orthogonal, facing", {.kind = EdgeKind::orthogonal}, {200, 0}, {{0, 0}, {200, 0}}},
        {"waypoints of a line", {.kind = EdgeKind::line, .waypoints = {{150, 80}}}, {300, 0}, {{0, 0}, {150, 80}, {300, 0}}},
        {"waypoints of an orthogonal edge take no shaping", {.kind = EdgeKind::orthogonal, .waypoints = {{150, 80}}},
         {300, 0}, {{0, 0}, {150, 80}, {300, 0}}},
        {"waypoints of a bezier edge make a spline", {.waypoints = {{150, 80}}}, {300, 0},
         qr::catmullRom(Route{{0, 0}, {150, 80}, {300, 0}}, 14, Point{1, 0}, Point{-1, 0})},
    };
    for (const Case& c : cases) {
        // Every case uses the ids from, to and e again, so the nodes of the case before have to go
        // first.
        scene->root()->clearChildren();
        facingBoxes(c.endPort);
        const Route route = qr::computeEdgePoints(*edge("e", from, to, c.fields));
        EXPECT_TRUE(qr::testing::near(route, c.expected, 1e-9)) << c.what << ": " << show(route);
    }
}

TEST_F(EdgeRouteTest, SampleCounts) {
    facingBoxes({300, 0});
    // Twenty steps along one cubic give 21 points, as both ends count. One waypoint makes two
    // spline spans of 14 steps, which share their middle point: 2 × 14 + 1 = 29.
    EXPECT_EQ(qr::computeEdgePoints(*edge("b", from, to)).size(), 21u);
    EXPECT_EQ(qr::computeEdgePoints(*edge("w", from, to, {.waypoints = {{150, 80}}})).size(), 29u);
    EXPECT_EQ(qr::computeEdgePoints(*edge("s", from, from)).size(), 19u);
}

TEST_F(EdgeRouteTest, AnOrthogonalRouteKeepsTwoPointsWhereEverythingMeets) {
    // So far out a stub of 24 units adds nothing: every point of the shape is
    // the same, and cleaning would leave one.
    const auto here = box("here", 1e20, 1e20, 0, 0);
    // Neighbouring doubles near 1e20 are 16384 apart, so adding 24 gives back the same number. The
    // zero size puts every anchor of both boxes on that same point.
    const auto there = box("there", 1e20, 1e20, 0, 0);
    EXPECT_EQ(qr::computeEdgePoints(*edge("e", here, there, {.kind = EdgeKind::orthogonal})),
              (Route{{1e20, 1e20}, {1e20, 1e20}}));
}

// An edge from a node to itself leaves and enters on the right side, 15 units above and below the
// middle: y = 35 and 65 on a box 100 high. Without waypoints the loop curve wins over the kind,
// which is why an orthogonal exec edge is used here.
TEST_F(EdgeRouteTest, SelfLoops) {
    const auto node = box("n", 0, 0, 100, 100);
    const Route loop = qr::computeEdgePoints(*edge("loop", node, node, {.kind = EdgeKind::orthogonal, .role = "exec"}));
    EXPECT_EQ(loop, qr::selfLoopCurve({0, 0, 100, 100}));
    EXPECT_EQ(loop.front(), (Point{100, 35}));
    EXPECT_EQ(loop.back(), (Point{100, 65}));

    const std::vector<Point> waypoints{{200, 50}};
    const Route spline = qr::computeEdgePoints(*edge("spline", node, node, {.waypoints = waypoints}));
    // No end directions are passed here, whereas a spline between two different nodes gets (1, 0)
    // and (-1, 0).
    EXPECT_EQ(spline, qr::catmullRom(Route{{100, 35}, {200, 50}, {100, 65}}, 14));
    const Route polyline = qr::computeEdgePoints(*edge("poly", node, node, {.kind = EdgeKind::line, .waypoints = waypoints}));
    EXPECT_EQ(polyline, (Route{{100, 35}, {200, 50}, {100, 65}}));
}

TEST_F(EdgeRouteTest, OrthogonalRoutesTakeTheirLane) {
    from = box("from", -100, -25);
    to = box("to", 150, 100);
    // The top anchor of a box 100 wide at x = 150 is (200, 100), so one corner at (200, 0) is
    // enough. No lane is set, which leaves the shape as it is.
    const auto corner = edge("corner", from, to, {.endAnchor = "top", .kind = EdgeKind::orthogonal});
    EXPECT_EQ(qr::computeEdgePoints(*corner), (Route{{0, 0}, {200, 0}, {200, 100}}));

    const auto straight = edge("straight", from, box("ahead", 200, -25), {.kind = EdgeKind::orthogonal});
    // A straight route has no middle run to shift, so one is made: 24 units out from the start,
    // over by the offset, along to 200 - 24 = 176, and back to the port's row. The ends must not
    // move, whatever the lane; a negative offset goes up instead of down.
    straight->routeLaneOffset = 10;
    EXPECT_EQ(qr::computeEdgePoints(*straight), (Route{{0, 0}, {24, 0}, {24, 10}, {176, 10}, {176, 0}, {200, 0}}));
    straight->routeLaneOffset = -5;
    EXPECT_EQ(qr::computeEdgePoints(*straight), (Route{{0, 0}, {24, 0}, {24, -5}, {176, -5}, {176, 0}, {200, 0}}));

    // The axis counts from four points on: a Z with a vertical middle run.
    const auto below = box("below", 200, 275);
    const auto zed = edge("zed", from, below, {.kind = EdgeKind::orthogonal});
    // Copied before a lane is set, because the later calls on the same edge give the shifted route
    // and this one has to stay as the base.
    const Route plain = qr::computeEdgePoints(*zed);
    ASSERT_EQ(plain.size(), 4u) << show(plain);
    zed->routeLaneOffset = 7;
    zed->routeLaneAxis = geometry::Axis::x;
    EXPECT_EQ(qr::computeEdgePoints(*zed), qr::applyRouteLaneOffset(plain, 7, geometry::Axis::x));
    zed->routeLaneAxis = geometry::Axis::y;
    EXPECT_EQ(qr::computeEdgePoints(*zed), qr::applyRouteLaneOffset(plain, 7, geometry::Axis::y));
}

TEST_F(EdgeRouteTest, OrthogonalRoutesAvoidTheirObstacles) {
    facingBoxes({200, 0});
    const auto link = edge("e", from, to, {.kind = EdgeKind::orthogonal});
    // Inflating adds 14 units on each side, so the obstacle becomes x 76 to 124 and y -30 to 30,
    // right across the straight line between the ports.
    link->routeObstacles = {qr::inflateRect({90, -16, 20, 32})};
    link->obstacleKey = "one";
    const Route route = qr::computeEdgePoints(*link);
    // The rectangle of the end goes in before that of the start, the other way round from the
    // points. The size check below makes sure that a detour was needed, since equality alone would
    // also hold for two straight lines.
    EXPECT_EQ(route,
              qr::orthogonalRoute({0, 0}, {200, 0}, {1, 0}, {-1, 0}, link->routeObstacles, to->bounds(), from->bounds()));
    EXPECT_GT(route.size(), 2u) << show(route);
}

TEST_F(EdgeRouteTest, TheCacheReturnsTheSameListUntilAnInputChanges) {
    facingBoxes({300, 0});
    for (const EdgeKind kindOf : {EdgeKind::bezier, EdgeKind::orthogonal, EdgeKind::line}) {
        const std::string kind(edgeKindText({.kind = kindOf}));
        const auto link = edge(kind, from, to, {.kind = kindOf});
        const Route* first = &qr::computeEdgePoints(*link);
        const Point* firstPoints = first->data();
        // Addresses are compared, not points: a route worked out again would have equal points and
        // hide a missed cache.
        EXPECT_EQ(&qr::computeEdgePoints(*link), first) << kind;
        // A move that rounds to the same thousandth keeps the route.
        to->x += 0.0001;
        EXPECT_EQ(qr::computeEdgePoints(*link).data(), firstPoints) << kind;
        to->x += 1;
        // The key is rounded but the route is not: the end comes out at 300 + 0.0001 + 1 =
        // 301.0001, with the small move that did not count before.
        const Route& moved = qr::computeEdgePoints(*link);
        EXPECT_NE(moved.data(), firstPoints) << kind;
        EXPECT_DOUBLE_EQ(moved.back().x, 301.0001) << kind;
        // Puts the box back for the next kind, whose last point would otherwise be 302.0002.
        to->x = 300;
    }
}

TEST_F(EdgeRouteTest, AnOrthogonalRouteFollowsItsCardsEvenWhenTheAnchorsStay) {
    // Both ends exit right and the end lies behind and below the start: with a
    // short start card the route runs down 48 units out from the start; once
    // the start card reaches down past the end, it takes the lane above both.
    // The anchors sit at the cards' headers, so only the cards' rectangles
    // tell the two apart.
    const auto start = placedCard("start", "plain", 0, 0, 100, 50);
    const auto end = placedCard("end", "plain", -300, 200, 100, 50);
    const auto link = edge("e", start, end, {.startAnchor = "right", .endAnchor = "right", .kind = EdgeKind::orthogonal});
    const Route shortCard = qr::computeEdgePoints(*link);
    // The start card now reaches y = 300, past the end card's bottom at 250. Its header stays put,
    // so the ends of the route are the same and a key made of the anchors alone would return the
    // old route.
    start->height = 300;
    const Route tallCard = qr::computeEdgePoints(*link);
    EXPECT_NE(shortCard, tallCard) << show(tallCard);
    EXPECT_EQ(tallCard.front(), shortCard.front());
    const Route fresh = qr::orthogonalRoute(tallCard.front(), tallCard.back(), {1, 0}, {1, 0}, {}, end->bounds(),
                                            start->bounds());
    EXPECT_EQ(tallCard, fresh) << show(tallCard);
}

TEST_F(EdgeRouteTest, BoundsAddAMarginAroundTheRoute) {
    struct Case {
        double strokeWidth;
        Rect bounds;
    };
    // The route spans 100 by 50. A margin of 40 gives 100 + 80 = 180 by 50 + 80 = 130 for both
    // thin strokes, and 60 gives 220 by 170 for the wide one: the margin has a floor and grows
    // only with thick strokes.
    const std::vector<Case> cases = {
        {2, {-40, -40, 180, 130}}, {3, {-40, -40, 180, 130}}, {15, {-60, -60, 220, 170}}};
    for (const Case& c : cases) {
        scene->root()->clearChildren();
        facingBoxes({100, 50});
        const auto link = edge("e", from, to, {.endAnchor = "left", .kind = EdgeKind::line, .strokeWidth = c.strokeWidth});
        EXPECT_EQ(link->bounds(), c.bounds) << c.strokeWidth;
    }
}

TEST(RouteKeys, SignatureTexts) {
    // Values are rounded to thousandths, and a tiny negative one must read 0.0, not -0.0, or two
    // equal places would get different keys.
    EXPECT_EQ(qr::pointSig({1.0004, -0.0004}), "1.0,0.0");
    EXPECT_EQ(qr::pointSig({1.0004, 2}), qr::pointSig({0.9996, 2.0001}));
    EXPECT_NE(qr::pointSig({1, 2}), qr::pointSig({2, 1}));
    EXPECT_EQ(qr::pointsSig({}), "");
    EXPECT_EQ(qr::pointsSig(std::vector<Point>{{1, 2}, {3.5, -4}}), "1.0,2.0;3.5,-4.0");
    EXPECT_EQ(qr::rectRouteKey({1, 2.0004, 3, 40.5}), "1.0,2.0,3.0,40.5");

    const auto group = std::make_shared<GroupNode>(NodeInit{.x = 100, .y = 50});
    const auto node = group->addChild(std::make_shared<ShapeNode>(NodeInit{.x = 10, .y = 5, .width = 30, .height = 20}));
    // World coordinates, not those within the group: 100 + 10 and 50 + 5. A move of the group
    // therefore changes the key of the nodes inside it.
    EXPECT_EQ(qr::nodeSig(*node), "110.0,55.0,30.0,20.0");

    EXPECT_EQ(qr::inflateRect({10, 20, 30, 40}), (Rect{-4, 6, 58, 68}));
}

}  // namespace quorvel::scene::testing
