/*
 * Checks the orthogonal router as a whole and then the steps it can be broken into. The first
 * tests call orthogonalRoute with anchors, exit directions, card rectangles and obstacles, and
 * compare shapes, own-card clearance, and the answers to bad or very large input. The last ones
 * call the detour, lane, axis and candidate helpers directly, so a wrong route can be traced to
 * one decision. Expected coordinates are built from three distances: the stub out of an anchor,
 * the 16 of a lane beyond a rectangle, and the 14 by which obstacle cards are inflated.
 */
#include "quorvel_core/scene/routing/obstacle_avoidance.hpp"
#include "quorvel_core/scene/routing/orthogonal_route.hpp"
#include "quorvel_core/scene/routing/rect_geometry.hpp"
#include "quorvel_core/scene/routing/route_hits.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"
#include "route_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qs = quorvel::scene;
namespace qr = quorvel::scene::routing;
namespace qd = quorvel::scene::routing::detail;
using qr::Route;
using qr::testing::show;
using quorvel::geometry::Point;
using quorvel::geometry::Rect;

namespace {

constexpr Point kRight{1, 0};
constexpr Point kLeft{-1, 0};
// Y grows downwards, so up is negative and the lane called above has the smaller y.
constexpr Point kUp{0, -1};

// The stub length for anchors this far apart.
double stub(Point a, Point b) { return std::max(24.0, std::min(80.0, 0.22 * std::hypot(b.x - a.x, b.y - a.y))); }

}  // namespace

TEST(OrthogonalRoute, PicksTheShapeBetweenTheCards) {
    struct Case {
        const char* what;
        Point start;
        Point end;
        Point startDir;
        Point endDir;
        Rect startRect;
        Rect endRect;
        Route expected;
    };
    // None of these four reaches the limits of 24 and 80: distances of 300.17, 223.61 and 316.23
    // give stubs of about 66.04, 49.19 and 69.57.
    const double behindStub = stub({0, 0}, {-300, 10});
    const double behindLowStub = stub({0, 20}, {-300, 10});
    const double turnBackStub = stub({0, 0}, {-200, 100});
    const double upDownStub = stub({0, 0}, {100, 300});
    // Where the end lies behind, the lane runs 16 past the outermost border of both cards: tops at
    // -25 and -15 give -41, bottoms at 25 and 35 give 51. Changing a card's rectangle therefore
    // changes the expected lane.
    const std::vector<Case> cases = {
        {"facing cards on one line", {0, 0}, {200, 0}, kRight, kLeft, {-100, -25, 100, 50}, {200, -25, 100, 50},
         {{0, 0}, {200, 0}}},
        {"one corner", {0, 0}, {200, 100}, kRight, kUp, {-100, -25, 100, 50}, {150, 100, 100, 50},
         {{0, 0}, {200, 0}, {200, 100}}},
        {"corner behind the start takes the other corner", {0, 0}, {-200, 100}, kRight, kUp, {-100, -25, 100, 50},
         {-250, 100, 100, 50},
         {{0, 0}, {turnBackStub, 0}, {turnBackStub, 100 - turnBackStub}, {-200, 100 - turnBackStub}, {-200, 100}}},
        {"end behind, lane above on a tie", {0, 5}, {-300, 10}, kRight, kRight, {-100, -20, 100, 50},
         {-400, -15, 100, 50},
         {{0, 5}, {stub({0, 5}, {-300, 10}), 5}, {stub({0, 5}, {-300, 10}), -36},
          {-300 + stub({0, 5}, {-300, 10}), -36}, {-300 + stub({0, 5}, {-300, 10}), 10}, {-300, 10}}},
        {"end behind, lane above when nearer", {0, 0}, {-300, 10}, kRight, kRight, {-100, -25, 100, 50},
         {-400, -15, 100, 50},
         {{0, 0}, {behindStub, 0}, {behindStub, -41}, {-300 + behindStub, -41}, {-300 + behindStub, 10}, {-300, 10}}},
        {"end behind, lane below when nearer", {0, 20}, {-300, 10}, kRight, kRight, {-100, -25, 100, 50},
         {-400, -15, 100, 50},
         {{0, 20}, {behindLowStub, 20}, {behindLowStub, 51}, {-300 + behindLowStub, 51}, {-300 + behindLowStub, 10},
          {-300, 10}}},
        {"one card below the other: a run out 48 and back", {100, 25}, {104, 225}, kRight, kRight, {0, 0, 100, 50},
         {4, 200, 100, 50}, {{100, 25}, {148, 25}, {148, 225}, {104, 225}}},
        // The run out 48 above the start would cut through the end card.
        {"end behind, exiting up and down", {0, 0}, {100, 300}, kUp, Point{0, 1}, {-50, 0, 100, 50},
         {50, 250, 100, 50},
         {{0, 0}, {0, -upDownStub}, {-66, -upDownStub}, {-66, 300 + upDownStub}, {100, 300 + upDownStub}, {100, 300}}},
    };
    for (const Case& c : cases) {
        // The end card's rectangle comes before the start card's here, the reverse of the order in
        // Case. Both have the same type, so swapping them would still compile.
        const Route route = qr::orthogonalRoute(c.start, c.end, c.startDir, c.endDir, {}, c.endRect, c.startRect);
        EXPECT_TRUE(qr::testing::near(route, c.expected, 1e-6)) << c.what << ": " << show(route);
    }
}

TEST(OrthogonalRoute, KeepsTheStubsAroundAnObstacleInTheMiddle) {
    // Stubs of 44 at (44,0) and (156,0); the part between them goes around.
    const std::vector<Rect> obstacles{{80, -30, 40, 60}};
    const Route route =
        qr::orthogonalRoute({0, 0}, {200, 0}, kRight, kLeft, obstacles, {200, -25, 100, 50}, {-100, -25, 100, 50});
    ASSERT_EQ(route.size(), 6u) << show(route);
    const double lane = route[2].y;
    // The obstacle spans y -30 to 30 and is crossed at its centre, so both ways around are equally
    // long and either is accepted. The lane may lie exactly on the border, because only the open
    // interior counts as a hit.
    EXPECT_TRUE(lane == -30 || lane == 30) << show(route);
    EXPECT_EQ(route, (Route{{0, 0}, {44, 0}, {44, lane}, {156, lane}, {156, 0}, {200, 0}}));
}

// Bending around an obstacle used to take routes straight through their own
// cards: the own cards are not obstacles of their edge, and the grid search
// that bends the route did not see them. Start card (0,0) 200 by 100, right
// anchor to the left anchor of the end card, one other card in the way.
TEST(OrthogonalRoute, BendingAroundAnObstacleKeepsOutOfTheOwnCards) {
    struct Case {
        const char* what;
        Rect endRect;
        Rect obstacleCard;
        Route expected;
    };
    const Rect startRect{0, 0, 200, 100};
    // The stubs follow the anchor distance: 260 gives 57.2, hence x 257.2, and 240 gives 52.8,
    // hence x 147.2. In the first case the distance is about 670, so the stub stops at 80 and the
    // turns fall at x 280 and -550.
    const std::vector<Case> cases = {
        // Was: straight back along y 80 through both cards.
        {"end behind the start, the U above blocked: the U below",
         {-470, 30, 200, 100},
         {-160, -90, 90, 90},
         {{200, 50}, {280, 50}, {280, 144}, {-550, 144}, {-550, 80}, {-470, 80}}},
        // Was: from the anchor back left through the start card to x 126.
        {"the search went back through the start card",
         {200, 260, 200, 100},
         {140, 130, 150, 40},
         {{200, 50}, {257.2, 50}, {257.2, 116}, {126, 116}, {126, 310}, {200, 310}}},
        // Was: down the right of the end card and left through it to its anchor.
        {"the search went through the end card",
         {200, 240, 200, 100},
         {110, 130, 170, 50},
         {{200, 50}, {294, 50}, {294, 226}, {147.2, 226}, {147.2, 290}, {200, 290}}},
    };
    for (const Case& c : cases) {
        // The router gets obstacles already inflated by 14. The card at (140,130) thus starts at
        // (126,116), and those are the coordinates at which the expected route bends around it.
        const std::vector<Rect> obstacles{qr::inflateRect(c.obstacleCard)};
        const Point end{c.endRect.left, c.endRect.top + 50};
        const Route route = qr::orthogonalRoute({200, 50}, end, kRight, kLeft, obstacles, c.endRect, startRect);
        EXPECT_TRUE(qr::testing::near(route, c.expected, 1e-9)) << c.what << ": " << show(route);
        // Hits are judged on shrunken rectangles, so a route may run along a border. The start
        // card loses 10 on each side and becomes (10,10) 180 by 80; the inflated obstacle loses up
        // to 22, which leaves the bare card less 8.
        const Rect inside[] = {qd::grazeRect(startRect), qd::grazeRect(c.endRect),
                               qd::obstacleDecideRect(obstacles[0])};
        EXPECT_EQ(qd::firstRouteHit(route, inside), std::nullopt) << c.what << ": " << show(route);
    }
}

TEST(OrthogonalRoute, LeavesCrossedObstaclesWhenNothingIsBetter) {
    // The end card sits inside an obstacle: no route avoids it, so the
    // detours give up and the route still ends at the anchor.
    const std::vector<Rect> obstacles{{150, -100, 300, 200}};
    const Route route =
        qr::orthogonalRoute({0, 0}, {200, 0}, kRight, kLeft, obstacles, {200, -25, 100, 50}, {-100, -25, 100, 50});
    // Only the ends are fixed here; the path between them is left open, since any route to this
    // anchor must enter the obstacle.
    EXPECT_EQ(route.front(), (Point{0, 0}));
    EXPECT_EQ(route.back(), (Point{200, 0}));
}

TEST(OrthogonalRoute, BadInputGivesTheStraightPairOrIsLeftOut) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const Rect startRect{-100, -25, 100, 50};
    const Rect endRect{200, -25, 100, 50};

    const Route nanStart = qr::orthogonalRoute({kNaN, 0}, {200, 0}, kRight, kLeft, {}, endRect, startRect);
    ASSERT_EQ(nanStart.size(), 2u);
    // NaN is unequal to itself, so comparing this point with an expected one would fail even when
    // the value was passed through.
    EXPECT_TRUE(std::isnan(nanStart[0].x));
    EXPECT_EQ(nanStart[1], (Point{200, 0}));
    EXPECT_EQ(qr::orthogonalRoute({0, 0}, {200, 0}, {kInf, 0}, kLeft, {}, endRect, startRect),
              (Route{{0, 0}, {200, 0}}));
    // Each size is finite by itself, but adding two of them overflows to infinity.
    EXPECT_EQ(qr::orthogonalRoute({0, 0}, {200, 0}, kRight, kLeft, {}, {200, 0, 1e308, 1e308}, startRect),
              (Route{{0, 0}, {200, 0}}));

    // Obstacles that are not finite block nothing; the others still count.
    const std::vector<Rect> obstacles{{kNaN, -30, 40, 60}, {80, -30, kInf, 60}, {0, 0, -kInf, kNaN}};
    EXPECT_EQ(qr::orthogonalRoute({0, 0}, {200, 0}, kRight, kLeft, obstacles, endRect, startRect),
              (Route{{0, 0}, {200, 0}}));
    std::vector<Rect> mixed = obstacles;
    mixed.push_back({80, -30, 40, 60});
    // This obstacle alone gives six points in the test with the obstacle in the middle. Two points
    // here would mean that the unusable rectangles had taken the good one out with them.
    EXPECT_EQ(qr::orthogonalRoute({0, 0}, {200, 0}, kRight, kLeft, mixed, endRect, startRect).size(), 6u);
}

TEST(OrthogonalRoute, ManyObstaclesStayBoundedAndFinite) {
    std::vector<Rect> obstacles;
    for (int i = 0; i < 100; ++i) {
        // The .0 makes both sums double; an int computed at run time may not be narrowed into a
        // double inside braces. Squares of 30 every 45 leave gaps of 15.
        for (int j = 0; j < 100; ++j) obstacles.push_back({-2000.0 + 45 * i, -2000.0 + 45 * j, 30, 30});
    }
    // The start lies inside a square, the one spanning -1010 to -980 both ways, while the end sits
    // in a gap, so the router also has to cope with an anchor it cannot free.
    const Point start{-1000, -990};
    const Point end{1000, 1010};
    const Route route = qr::orthogonalRoute(start, end, kRight, kUp, obstacles, {1000, 1010, 30, 30},
                                            {-1030, -1000, 30, 30});
    EXPECT_EQ(route.front(), start);
    EXPECT_EQ(route.back(), end);
    for (const Point& p : route) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << show(route);
}

TEST(OrthogonalRoute, DetourRunsSixteenBeyondTheObstacle) {
    const Route route{{0, 0}, {300, 0}};
    const Rect obstacle{100, -50, 100, 100};
    // The lanes come from the full obstacle, -50 - 16 = -66 and 50 + 16 = 66, while the shrunken
    // rectangle is what candidate routes are scored against.
    const std::vector<Rect> decide{qd::obstacleDecideRect(obstacle)};
    // Equal scores: the lane above wins.
    EXPECT_EQ(qd::detourRoute(route, 0, obstacle, decide, {}), (Route{{0, 0}, {0, -66}, {300, -66}, {300, 0}}));
    // A second rectangle across the lane above sends it below.
    const std::vector<Rect> blocked{decide[0], {-50, -80, 400, 30}};
    // The extra rectangle covers y -80 to -50, so the lane at -66 runs through it and the tie is
    // broken in favour of 66.
    EXPECT_EQ(qd::detourRoute(route, 0, obstacle, blocked, {}), (Route{{0, 0}, {0, 66}, {300, 66}, {300, 0}}));
    // A vertical segment goes left or right.
    EXPECT_EQ(qd::detourRoute(Route{{150, -100}, {150, 100}}, 0, obstacle, decide, {}),
              (Route{{150, -100}, {84, -100}, {84, 100}, {150, 100}}));
    EXPECT_FALSE(qd::detourRoute(Route{{0, 0}, {300, 300}}, 0, obstacle, decide, {}));
}

TEST(OrthogonalRoute, DetourLaneAndAxis) {
    // The lanes are -36 and 51.
    EXPECT_DOUBLE_EQ(qd::detourLane(7.5, -20, 30, -15, 35), -36);  // 43.5 from each: the low lane
    // Now -36 is 44 away and 51 only 43, so half a unit more than above flips the choice.
    EXPECT_DOUBLE_EQ(qd::detourLane(8, -20, 30, -15, 35), 51);
    EXPECT_DOUBLE_EQ(qd::detourLane(-100, 0, 10, 50, 60), -16);
    EXPECT_EQ(qd::dominantAxis({0.7071, 0.7071}), quorvel::geometry::Axis::x);
    // The components are compared by size without sign; equal ones, and a zero direction, fall to
    // x.
    EXPECT_EQ(qd::dominantAxis({0.1, -0.9}), quorvel::geometry::Axis::y);
    EXPECT_EQ(qd::dominantAxis({0, 0}), quorvel::geometry::Axis::x);
}

TEST(OrthogonalRoute, FirstClearSkipsOwnHitsAndBlockedRoutes) {
    const qd::RouteEnds ends{{0, 0}, {40, 0}, {260, 0}, {300, 0}};
    const qd::Middle straight{{150, 0}, {150, 0}};
    const qd::Middle above{{40, -100}, {260, -100}};
    const qd::Middle below{{40, 100}, {260, 100}};
    const std::vector<Rect> obstacles{{100, -50, 100, 100}, {100, -120, 100, 40}};
    const std::vector<qd::Middle> candidates{straight, above, below};
    const auto noOwnHits = [](const qd::Middle&) { return false; };
    // The straight middle crosses the first obstacle, and the one at y -100 crosses the second,
    // which spans -120 to -80. Only the one at y 100 is left, so ruling it out below must give no
    // result instead of a blocked route.
    EXPECT_EQ(qd::firstClear(candidates, noOwnHits, obstacles, ends), below);
    const auto belowHitsOwn = [&](const qd::Middle& m) { return m == below; };
    EXPECT_FALSE(qd::firstClear(candidates, belowHitsOwn, obstacles, ends));
}
