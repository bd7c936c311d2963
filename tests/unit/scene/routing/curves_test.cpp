/*
 * Checks the functions that turn edge geometry into sampled curves, against hand-worked points.
 * sampleCubic is pinned down first, because the Bezier and self-loop tests use it to build their
 * expected routes from control points. The Catmull-Rom tests look instead at chosen sample
 * indexes, which depend on the number of segments per span.
 */
#include "quorvel_core/scene/routing/curves.hpp"
#include "route_test_support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace qs = quorvel::scene;
namespace qr = quorvel::scene::routing;
using qr::Route;
using qr::testing::show;
using quorvel::geometry::Point;
using quorvel::geometry::Rect;

TEST(Curves, SampleCubicGivesSegmentsPlusOnePoints) {
    const Route points = qr::sampleCubic({0, 0}, {0, 100}, {100, 100}, {100, 0}, 20);
    ASSERT_EQ(points.size(), 21u);
    EXPECT_EQ(points.front(), (Point{0, 0}));
    EXPECT_EQ(points.back(), (Point{100, 0}));
    // At t = 0.5 the four points weigh 1, 3, 3 and 1 eighths, so x = (300 + 100) / 8 = 50 and y =
    // (300 + 300) / 8 = 75.
    EXPECT_DOUBLE_EQ(points[10].x, 50);  // the symmetric curve's middle
    EXPECT_DOUBLE_EQ(points[10].y, 75);
}

TEST(Curves, BezierControlPointsFollowTheEnds) {
    struct Case {
        Point end;
        Point c1;
        Point c2;
    };
    const Case cases[] = {
        {{300, 0}, {40, 0}, {260, 0}},        // straight ahead: the minimum of 40
        {{300, 200}, {100, 0}, {200, 200}},   // half of the sideways 200
        {{-300, 0}, {180, 0}, {-480, 0}},     // 0.6 of 300 behind each exit
        {{0, 2000}, {340, 0}, {-340, 2000}},  // sideways reach held at 340
    };
    for (const Case& c : cases) {
        const Route edge = qr::bezierEdge({0, 0}, c.end, {1, 0}, {-1, 0});
        const Route expected = qr::sampleCubic({0, 0}, c.c1, c.c2, c.end, 20);
        EXPECT_EQ(edge.size(), 21u);
        EXPECT_TRUE(qr::testing::near(edge, expected)) << c.end.x << "," << c.end.y << ": " << show(edge);
    }
    // The reach backwards has its own limit: 0.6 of 1000 would be 600, but it is held at 240.
    EXPECT_DOUBLE_EQ(qr::extFor({0, 0}, {-1000, 0}, {1, 0}), 240);
}

TEST(Curves, CatmullRomPassesThroughEveryPoint) {
    const Route input{{0, 0}, {100, 50}, {200, 0}};
    const Route curve = qr::catmullRom(input, 14);
    // Two spans of 14 segments share the middle point, which gives 2 × 14 + 1 = 29 points, with
    // the inputs at indexes 0, 14 and 28.
    ASSERT_EQ(curve.size(), 29u);
    EXPECT_EQ(curve[0], input[0]);
    EXPECT_TRUE(qr::testing::near({curve[14]}, {input[1]}));
    EXPECT_TRUE(qr::testing::near({curve[28]}, {input[2]}));
    // Two points come back as they are, with no samples in between.
    EXPECT_EQ(qr::catmullRom(Route{{0, 0}, {5, 5}}, 14), (Route{{0, 0}, {5, 5}}));

    // Exactly, however large the coordinates: a route must end at its end.
    const Route far{{-4e70, -4e71}, {1e71, 3e70}, {-4.6e71, -4.2e71}};
    const Route farCurve = qr::catmullRom(far, 14, Point{0, 1}, Point{0.7071, 0.7071});
    EXPECT_EQ(farCurve[14], far[1]);
    EXPECT_EQ(farCurve[28], far[2]);
}

TEST(Curves, CatmullRomGhostPointsBendTheEndsAlongTheirDirections) {
    const Route line{{0, 0}, {100, 0}, {200, 0}};
    // Without directions a straight input stays straight.
    for (const Point& p : qr::catmullRom(line, 14)) EXPECT_DOUBLE_EQ(p.y, 0);
    // A start leaving downwards pulls the first span below the line; a zero
    // direction is no direction.
    const Route bent = qr::catmullRom(line, 14, Point{0, 1}, Point{0, 0});
    EXPECT_GT(bent[1].y, 0);
    EXPECT_DOUBLE_EQ(bent[27].y, 0);
    // y grows downwards, so an end direction of (0, -1) lifts the last span; the first span is out
    // of its reach.
    const Route bentEnd = qr::catmullRom(line, 14, std::nullopt, Point{0, -1});
    EXPECT_DOUBLE_EQ(bentEnd[1].y, 0);
    EXPECT_LT(bentEnd[27].y, 0);
}

TEST(Curves, SelfLoopBulgesByTheCardHeight) {
    struct Case {
        Rect card;
        double bulge;
    };
    // The bulge is not simply proportional to the height: 0.9 × 100 gives the 90, but 0.9 × 40
    // would be 36, not 48.
    const Case cases[] = {{{0, 0, 100, 100}, 90}, {{10, 20, 60, 40}, 48}};
    for (const Case& c : cases) {
        const Point leave{c.card.right(), c.card.top + 0.35 * c.card.height};
        const Point back{c.card.right(), c.card.top + 0.65 * c.card.height};
        const Route expected = qr::sampleCubic(leave, {leave.x + c.bulge, leave.y - 0.2 * c.bulge},
                                               {back.x + c.bulge, back.y + 0.2 * c.bulge}, back, 18);
        const Route loop = qr::selfLoopCurve(c.card);
        EXPECT_EQ(loop.size(), 19u);
        EXPECT_TRUE(qr::testing::near(loop, expected)) << show(loop);
    }
    const Route loop = qr::selfLoopCurve({0, 0, 100, 100});
    EXPECT_EQ(loop.front(), (Point{100, 35}));
    EXPECT_EQ(loop.back(), (Point{100, 65}));
}
