#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/routing/rect_geometry.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"
#include "quorvel_core/scene/routing/route_hits.hpp"
#include "quorvel_core/scene/routing/route_penalty.hpp"
#include "route_test_support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace qs = quorvel::scene;
namespace qr = quorvel::scene::routing;
namespace qd = quorvel::scene::routing::detail;
using quorvel::geometry::Point;
using quorvel::geometry::Rect;
using qr::Route;

using quorvel::scene::routing::testing::show;

TEST(RouteCleaning, DedupeAndSimplify) {
    struct Case {
        Route input;
        Route deduped;
        Route simplified;
    };
    const std::vector<Case> cases = {
        {{}, {}, {}},
        {{{0, 0}, {0.0005, 0}, {10, 0}}, {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        // The end survives: the near point before it gives way.
        {{{0, 0}, {10, 0}, {10, 0.0005}}, {{0, 0}, {10, 0.0005}}, {{0, 0}, {10, 0.0005}}},
        {{{0, 0}, {0.0002, 0}, {0.0004, 0}}, {{0, 0}, {0.0004, 0}}, {{0, 0}, {0.0004, 0}}},
        {{{0, 0}, {5, 0}, {10, 0}, {10, 5}}, {{0, 0}, {5, 0}, {10, 0}, {10, 5}}, {{0, 0}, {10, 0}, {10, 5}}},
        // A run that doubles back keeps only where it ends.
        {{{0, 0}, {10, 0}, {5, 0}}, {{0, 0}, {10, 0}, {5, 0}}, {{0, 0}, {5, 0}}},
        // Diagonal corners stay.
        {{{0, 0}, {10, 10}, {20, 10}, {30, 10}}, {{0, 0}, {10, 10}, {20, 10}, {30, 10}}, {{0, 0}, {10, 10}, {30, 10}}},
        // A whole run collapses over several appends.
        {{{0, 0}, {0, 5}, {0, 10}, {0, 15}, {5, 15}},
         {{0, 0}, {0, 5}, {0, 10}, {0, 15}, {5, 15}},
         {{0, 0}, {0, 15}, {5, 15}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qr::dedupePoints(c.input), c.deduped) << show(c.input);
        EXPECT_EQ(qr::simplifyOrthogonal(c.input), c.simplified) << show(c.input);
    }
}

TEST(RouteHits, OnlyTheOpenInteriorCounts) {
    const Rect r{0, 0, 100, 50};
    struct Case {
        Point a;
        Point b;
        bool hits;
    };
    const Case cases[] = {
        {{-10, 0}, {110, 0}, false},        // on the top border line
        {{-10, 0.01}, {110, 0.01}, true},   // just inside, across the whole width
        {{-10, 25}, {0, 25}, false},        // stops on the left border
        {{-10, 25}, {0.5, 25}, true},       // reaches past it
        {{100, 25}, {150, 25}, false},      // starts on the right border
        {{50, -10}, {50, 60}, true},        // vertical through the middle
        {{100, -10}, {100, 60}, false},     // vertical on the right border
        {{50, 50}, {50, 80}, false},        // vertical starting on the bottom border
        {{-10, -10}, {110, 60}, false},     // diagonal never hits
        {{50, 25}, {50, 25}, true},         // a point strictly inside
        {{40, 25}, {60, 25.0005}, true},    // within the tolerance of horizontal
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qd::segmentHitsRect(c.a, c.b, r), c.hits) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }
}

TEST(RouteHits, FirstHitWalksSegmentsThenRectangles) {
    const Route route{{0, 0}, {100, 0}, {100, 100}};
    const std::vector<Rect> rects{{90, 40, 20, 20}, {40, -10, 20, 20}, {30, -10, 20, 20}};
    const auto hit = qd::firstRouteHit(route, rects);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->segment, 0u);
    EXPECT_EQ(hit->rect, 1u);
    EXPECT_FALSE(qd::firstRouteHit(route, std::vector<Rect>{{200, 200, 10, 10}}));
    EXPECT_FALSE(qd::firstRouteHit(Route{{50, 0}}, rects));
}

TEST(RectGeometry, ShrinkingForGrazeAndDecisions) {
    EXPECT_EQ(qd::grazeRect({0, 0, 20, 20}), (Rect{5, 5, 10, 10}));
    EXPECT_EQ(qd::grazeRect({0, 0, 200, 200}), (Rect{10, 10, 180, 180}));
    EXPECT_EQ(qd::grazeRect({0, 0, 200, 8}), (Rect{10, 2, 180, 4}));
    EXPECT_EQ(qd::obstacleDecideRect({0, 0, 30, 300}), (Rect{10, 22, 10, 256}));
    // A card of 100 × 60 inflated by 14: the decision rectangle is the card shrunk by 8.
    EXPECT_EQ(qd::obstacleDecideRect({-14, -14, 128, 88}), (Rect{8, 8, 84, 44}));
    EXPECT_EQ(quorvel::geometry::expandRect({0, 0, 10, 10}, 5), (Rect{-5, -5, 20, 20}));
}

TEST(RectGeometry, OverlapAndInsideAreStrict) {
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(quorvel::geometry::rectsOverlap(r, {9, 9, 5, 5}));
    EXPECT_FALSE(quorvel::geometry::rectsOverlap(r, {10, 0, 5, 5}));
    const std::vector<Rect> rects{r};
    EXPECT_TRUE(quorvel::geometry::pointInsideAnyRect({5, 5}, rects));
    EXPECT_FALSE(quorvel::geometry::pointInsideAnyRect({0, 5}, rects));
    EXPECT_FALSE(quorvel::geometry::pointInsideAnyRect({5, 5}, std::vector<Rect>{{0, 0, 0, 10}}));
    EXPECT_DOUBLE_EQ(quorvel::geometry::rectCenterDistance(r, 8, 9), 9 + 16);
}

TEST(RouteHits, AlongBorderWithinFourUnits) {
    const Rect r{0, 0, 100, 50};
    EXPECT_TRUE(qd::alongBorder({-10, 4}, {20, 4}, r));
    EXPECT_TRUE(qd::alongBorder({20, 54}, {80, 54}, r));
    EXPECT_FALSE(qd::alongBorder({20, 4.5}, {80, 4.5}, r));
    EXPECT_FALSE(qd::alongBorder({-20, 0}, {0, 0}, r));  // ends at the corner
    EXPECT_TRUE(qd::alongBorder({103, 10}, {103, 20}, r));
    EXPECT_FALSE(qd::alongBorder({0, 0}, {10, 10}, r));
}

TEST(RouteMeasures, LengthBendsBoundsSame) {
    const Route l{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_DOUBLE_EQ(qd::routeLength(l), 20);
    EXPECT_EQ(qd::bends(l), 1);
    EXPECT_EQ(qd::bends(Route{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}), 1);
    EXPECT_EQ(qd::bends(Route{{0, 0}, {5, 5}, {10, 10}}), 1);  // diagonal points count as bends
    EXPECT_EQ(qd::routeBounds(Route{{3, 4}}), (Rect{3, 4, 0, 0}));
    EXPECT_EQ(qd::routeBounds(Route{{3, 4}, {-1, 10}, {5, 0}}), (Rect{-1, 0, 6, 10}));
    EXPECT_TRUE(qd::sameRoute(l, Route{{0, 0.0005}, {10, 0}, {10, 10}}));
    EXPECT_FALSE(qd::sameRoute(l, Route{{0, 0.002}, {10, 0}, {10, 10}}));
    EXPECT_FALSE(qd::sameRoute(l, Route{{0, 0}, {10, 10}}));
}

TEST(RoutePenalty, ScoresHitsLengthBendsBacktrackAndBorders) {
    const Route l{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_DOUBLE_EQ(qd::routePenalty(l, {}, {}), 38);

    // Both segments cross the one hit rectangle.
    const Route crossing{{0, 5}, {20, 5}, {20, 30}};
    const std::vector<Rect> hit{{10, 0, 20, 20}};
    EXPECT_DOUBLE_EQ(qd::routePenalty(crossing, hit, {}), 2'000'000 + 45 + 18);

    // Going 30 back against the overall direction (to the right) costs 30 more.
    const Route back{{0, 0}, {0, 10}, {-30, 10}, {-30, 20}, {100, 20}};
    EXPECT_DOUBLE_EQ(qd::routePenalty(back, {}, {}), 20 + 30 + 130 + 3 * 18 + 30);

    // A segment along an own card's top border counts its length again.
    const Route along{{0, 0}, {100, 0}};
    const std::vector<Rect> own{{20, 2, 50, 50}};
    EXPECT_DOUBLE_EQ(qd::routePenalty(along, {}, own), 200);
}
