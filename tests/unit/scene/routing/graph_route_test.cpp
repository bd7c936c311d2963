#include "quorvel_core/scene/routing/graph_grid.hpp"
#include "quorvel_core/scene/routing/graph_route.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"
#include "quorvel_core/scene/routing/route_hits.hpp"
#include "route_test_support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace qs = quorvel::scene;
namespace qr = quorvel::scene::routing;
namespace qd = quorvel::scene::routing::detail;
using qr::Route;
using qr::testing::show;
using quorvel::geometry::Axis;
using quorvel::geometry::Point;
using quorvel::geometry::Rect;

TEST(GraphRoute, SortedUniqueSnapsSortsAndMergesNearValues) {
    EXPECT_EQ(qd::sortedUnique({5, -1, 5.0004, 2.00049, 2, 0.0004}), (std::vector<double>{-1, 0, 2, 5}));
    EXPECT_TRUE(qd::sortedUnique({}).empty());
}

TEST(GraphRoute, CoordinatesHaveAMarginBeyondEndsAndObstacles) {
    const Route route{{0, 0}, {0, 500}, {300, 500}, {300, 0}};
    const std::vector<Rect> obstacles{{100, -50, 100, 100}};
    const auto [xs, ys] = qd::graphCoordinates({0, 0}, {300, 0}, route, obstacles);
    EXPECT_EQ(xs, (std::vector<double>{-56, 0, 100, 200, 300, 356}));
    // The route's points add the row at 500 but do not widen the margin.
    EXPECT_EQ(ys, (std::vector<double>{-106, -50, 0, 50, 106, 500}));
}

TEST(GraphRoute, GoesAroundOneObstacleAlongItsBorderLine) {
    // Leaving straight up or down at the start and coming back at the end takes
    // two turns (400 + 2 × 22); following the obstacle's sides would take four.
    const Point p{0, 0};
    const Point q{300, 0};
    const std::vector<Rect> obstacles{{100, -50, 100, 100}};
    const auto found = qd::graphRouteBetween(p, q, Route{p, q}, obstacles);
    ASSERT_TRUE(found);
    const Route& r = *found;
    ASSERT_EQ(r.size(), 4u) << show(r);
    const double lane = r[1].y;
    EXPECT_TRUE(lane == -50 || lane == 50) << show(r);
    EXPECT_EQ(r, (Route{p, {0, lane}, {300, lane}, q}));
}

TEST(GraphRoute, TurnsCostMoreThanLength) {
    // Two routes of equal length from (0,0) to (200,100): the one with a
    // single turn wins over a staircase with three.
    const Point p{0, 0};
    const Point q{200, 100};
    const std::vector<Rect> obstacles{{80, 40, 40, 20}};
    const auto found = qd::graphRouteBetween(p, q, Route{p, {100, 0}, {100, 100}, q}, obstacles);
    ASSERT_TRUE(found);
    EXPECT_EQ(qd::bends(*found), 1) << show(*found);
    EXPECT_DOUBLE_EQ(qd::routeLength(*found), 300);
}

TEST(GraphRoute, ExactEndsEvenOffTheGrid) {
    const Point p{0.0002, 0.0004};
    const Point q{300.0003, -0.0001};
    const auto found = qd::graphRouteBetween(p, q, Route{p, q}, std::vector<Rect>{{100, -50, 100, 100}});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->front(), p);
    EXPECT_EQ(found->back(), q);
}

TEST(GraphRoute, CloseEndsNeedNoSearch) {
    const Point p{10, 10};
    const Point q{10.0005, 10};
    const auto found = qd::graphRouteBetween(p, q, Route{p, q}, std::vector<Rect>{{0, 0, 20, 20}});
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (Route{p, q}));
}

TEST(GraphRoute, EndsOnOneGridPointKeepBothEnds) {
    // 0.0028 apart, yet both snap to (0, 0): the grid has one node for both.
    const Point p{-0.0014, 0};
    const Point q{0.0014, 0};
    const auto found = qd::graphRouteBetween(p, q, Route{p, q}, std::vector<Rect>{{-50, -50, 20, 20}});
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (Route{p, q}));
}

TEST(GraphRoute, AnEndInsideAnObstacleKeepsItsNode) {
    // The end sits inside the obstacle, which blocks every join to it.
    const std::vector<Rect> box{{250, -50, 100, 100}};
    EXPECT_FALSE(qd::graphRouteBetween({0, 0}, {300, 0}, Route{{0, 0}, {300, 0}}, box));
    // On the border it is reachable.
    const auto border = qd::graphRouteBetween({0, 0}, {250, 0}, Route{{0, 0}, {250, 0}}, box);
    ASSERT_TRUE(border);
    EXPECT_EQ(*border, (Route{{0, 0}, {250, 0}}));
}

TEST(GraphRoute, AClosedRingGivesNone) {
    const std::vector<Rect> ring{
        {250, -60, 100, 20}, {250, 40, 100, 20}, {250, -60, 20, 120}, {330, -60, 20, 120}};
    EXPECT_FALSE(qd::graphRouteBetween({0, 0}, {300, 0}, Route{{0, 0}, {300, 0}}, ring));
}

TEST(GraphRoute, ConsidersAtMost48ObstaclesCrossedOnesFirst) {
    // The route (0,0)-(300,0) looks at the region 180 around it, centred on (150, 0).
    std::vector<Rect> obstacles;
    for (int i = 0; i < 59; ++i) obstacles.push_back({-170.0 + 10 * i, 150, 4, 4});
    const Rect far{5000, 5000, 10, 10};
    const Rect crossed{100, -10, 20, 20};
    obstacles.push_back(far);
    obstacles.push_back(crossed);
    const Route route{{0, 0}, {300, 0}};
    const std::vector<Rect> relevant = qd::relevantObstaclesForRoute(route, obstacles);
    ASSERT_EQ(relevant.size(), 48u);
    EXPECT_EQ(relevant[0], crossed);
    EXPECT_EQ(relevant[1], (Rect{150, 150, 4, 4}));
    EXPECT_EQ(relevant[2], (Rect{140, 150, 4, 4}));
    for (const Rect& r : relevant) {
        EXPECT_NE(r, far);
        EXPECT_NE(r, (Rect{-170, 150, 4, 4}));  // the farthest of the near ones is cut
    }

    const std::vector<Rect> few(obstacles.end() - 10, obstacles.end());
    EXPECT_EQ(qd::relevantObstaclesForRoute(route, few), few);
}

TEST(GraphRoute, KeepsTheStubsWhenTheyAreClear) {
    // The stubs (0,0)-(40,0) and (260,0)-(300,0) are clear of the obstacle in
    // the middle, so the inner search replaces only what lies between them.
    const Route route{{0, 0}, {40, 0}, {40, 10}, {260, 10}, {260, 0}, {300, 0}};
    const std::vector<Rect> obstacles{{100, -50, 100, 100}};
    const auto found = qd::graphRoute(route, obstacles, {});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->front(), (Point{0, 0}));
    EXPECT_EQ(found->back(), (Point{300, 0}));
    EXPECT_FALSE(qd::firstRouteHit(*found, obstacles)) << show(*found);
}

TEST(GraphRoute, ConnectsLineNeighboursWhereTheJoinIsClear) {
    std::vector<qd::GraphNode> nodes{{{0, 0}, {}}, {{100, 0}, {}}, {{200, 0}, {}}};
    const std::vector<std::size_t> line{0, 1, 2};
    qd::connectGraphLine(line, nodes, std::vector<Rect>{{120, -10, 40, 20}}, Axis::x);
    ASSERT_EQ(nodes[0].edges.size(), 1u);
    EXPECT_EQ(nodes[0].edges[0].to, 1u);
    EXPECT_EQ(nodes[0].edges[0].axis, Axis::x);
    EXPECT_DOUBLE_EQ(nodes[0].edges[0].weight, 100);
    ASSERT_EQ(nodes[1].edges.size(), 1u);
    EXPECT_EQ(nodes[1].edges[0].to, 0u);
    EXPECT_TRUE(nodes[2].edges.empty());
}

TEST(GraphRoute, EqualCostsEndOnTheRowArrival) {
    // Around a square both ways cost 200 + one turn; arriving along a row is
    // the lower search state, so the route comes in horizontally.
    std::vector<qd::GraphNode> nodes{{{0, 0}, {}}, {{100, 0}, {}}, {{0, 100}, {}}, {{100, 100}, {}}};
    const auto join = [&](std::uint32_t a, std::uint32_t b, Axis axis) {
        nodes[a].edges.push_back({b, axis, 100});
        nodes[b].edges.push_back({a, axis, 100});
    };
    join(0, 1, Axis::x);
    join(0, 2, Axis::y);
    join(1, 3, Axis::y);
    join(2, 3, Axis::x);
    EXPECT_EQ(qd::shortestGraphRoute(nodes, 0, 3), (Route{{0, 0}, {0, 100}, {100, 100}}));
    EXPECT_EQ(qd::shortestGraphRoute(nodes, 0, 0), (Route{{0, 0}}));

    nodes[3].edges.clear();
    nodes[1].edges.pop_back();
    nodes[2].edges.pop_back();
    EXPECT_FALSE(qd::shortestGraphRoute(nodes, 0, 3));
}
