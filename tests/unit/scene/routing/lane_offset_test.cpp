/*
 * Puts a table of routes through applyRouteLaneOffset and compares each result with the expected
 * corners, point by point. A straight run leaves its line and returns to it near both ends, a
 * route with one corner has both legs shifted, and a four-point route has only its middle run
 * moved. The first and last points stay put in every case, which keeps an edge on its anchors.
 */
#include "quorvel_core/scene/routing/lane_offset.hpp"
#include "route_test_support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qr = quorvel::scene::routing;
using quorvel::geometry::Axis;
using qr::Route;
using qr::testing::show;

TEST(LaneOffset, MovesRoutesOntoTheirLane) {
    struct Case {
        const char* what;
        Route route;
        double offset;
        // The shape can override a given axis: the straight cases pass the axis along their run
        // and still move across it. With four points the axis is obeyed, so y on a vertical middle
        // run has no effect.
        std::optional<Axis> axis;
        Route expected;
    };
    // A straight run jogs 24 from each end, or at a third of its length if that is shorter: 200
    // gives 24, 30 gives 10.
    const std::vector<Case> cases = {
        {"tiny offset", {{0, 0}, {200, 0}}, 0.001, Axis::y, {{0, 0}, {200, 0}}},
        {"one point", {{5, 5}}, 10, std::nullopt, {{5, 5}}},
        {"straight", {{0, 0}, {200, 0}}, 10, std::nullopt,
         {{0, 0}, {24, 0}, {24, 10}, {176, 10}, {176, 0}, {200, 0}}},
        {"short straight jogs at a third", {{0, 0}, {30, 0}}, 10, Axis::x,
         {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 0}, {30, 0}}},
        {"tall straight moves sideways", {{0, 0}, {0, 100}}, -5, Axis::y,
         {{0, 0}, {0, 24}, {-5, 24}, {-5, 76}, {0, 76}, {0, 100}}},
        {"corner, first leg vertical", {{0, 0}, {0, 100}, {100, 100}}, 10, std::nullopt,
         {{0, 0}, {0, 24}, {10, 24}, {10, 110}, {76, 110}, {76, 100}, {100, 100}}},
        {"corner, first leg horizontal", {{0, 0}, {100, 0}, {100, 100}}, 10, std::nullopt,
         {{0, 0}, {24, 0}, {24, 10}, {110, 10}, {110, 76}, {100, 76}, {100, 100}}},
        {"four points, auto is y", {{0, 0}, {0, 50}, {200, 50}, {200, 100}}, 5, std::nullopt,
         {{0, 0}, {0, 55}, {200, 55}, {200, 100}}},
        {"four points, auto is x", {{0, 0}, {50, 0}, {50, 200}, {100, 200}}, 5, std::nullopt,
         {{0, 0}, {55, 0}, {55, 200}, {100, 200}}},
        {"four points along x", {{0, 0}, {100, 0}, {100, 50}, {200, 50}}, 5, Axis::x,
         {{0, 0}, {105, 0}, {105, 50}, {200, 50}}},
        {"moving along the middle run changes nothing", {{0, 0}, {50, 0}, {50, 100}, {100, 100}}, 7, Axis::y,
         {{0, 0}, {50, 0}, {50, 100}, {100, 100}}},
        {"a point shifted next to the end gives way to the end", {{0, 0}, {0, 50}, {100, 50}, {100, 55.0005}}, 5,
         Axis::y, {{0, 0}, {0, 55}, {100, 55.0005}}},
    };
    for (const Case& c : cases) {
        const Route moved = qr::applyRouteLaneOffset(c.route, c.offset, c.axis);
        EXPECT_TRUE(qr::testing::near(moved, c.expected)) << c.what << ": " << show(moved);
    }
}
