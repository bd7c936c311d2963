// A few cards, anchors and obstacles decoded from the bytes: the orthogonal
// router, the lane offset and the curves never crash or hang, and for finite
// input of realistic size (below 1e150) every point they return is finite;
// an orthogonal route begins at its start and ends at its end.
#include "byte_reader.hpp"
#include "fuzz_check.hpp"

#include "quorvel_core/scene/routing/curves.hpp"
#include "quorvel_core/scene/routing/lane_offset.hpp"
#include "quorvel_core/scene/routing/orthogonal_route.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

using namespace quorvel::scene;
using namespace quorvel::scene::routing;
using quorvel::geometry::Point;
using quorvel::geometry::Rect;

namespace {

// Magnitude below which finite input must give finite points.
constexpr double kFiniteLimit = 1e150;
// More than the 48 obstacles the grid search takes, so the selection runs.
constexpr std::size_t kMaxObstacles = 64;
constexpr double kSameEnd = 0.001;

constexpr double kDiagonal = std::numbers::sqrt2 / 2;

// The anchors' outward directions, no direction, and a broken one.
const Point kDirections[] = {{1, 0},
                             {-1, 0},
                             {0, 1},
                             {0, -1},
                             {kDiagonal, kDiagonal},
                             {-kDiagonal, kDiagonal},
                             {kDiagonal, -kDiagonal},
                             {-kDiagonal, -kDiagonal},
                             {0, 0},
                             {std::numeric_limits<double>::quiet_NaN(), 0}};

using quorvel::fuzz::ByteReader;

// The anchor's outward direction read from the input; a broken one marks the
// input as outside the promise.
Point direction(ByteReader& in) {
    const Point dir = kDirections[in.pick(std::size(kDirections))];
    if (std::isnan(dir.x)) in.markNotFinite();
    return dir;
}

bool finitePoints(const Route& route) {
    for (const Point& p : route) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

void checkRoute(const Route& route, bool finiteInput) {
    FUZZ_CHECK(!route.empty());
    if (finiteInput) FUZZ_CHECK(finitePoints(route));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size, kFiniteLimit);
    const Rect startRect = in.rect();
    const Rect endRect = in.rect();
    const Point start = in.point();
    const Point end = in.point();
    const Point startDir = direction(in);
    const Point endDir = direction(in);
    const double offset = in.coordinate();
    // None (auto), x or y.
    const int axisChoice = in.byte() % 3;
    const std::optional<quorvel::geometry::Axis> axis =
        axisChoice == 0 ? std::nullopt : std::optional(static_cast<quorvel::geometry::Axis>(axisChoice - 1));
    std::vector<Point> waypoints(in.byte() % 4);
    for (Point& waypoint : waypoints) waypoint = in.point();
    // Obstacles of any value: the router leaves out the ones that are not
    // finite, and the rest must not spoil the promise.
    const bool finiteInput = in.allFinite();
    std::vector<Rect> obstacles(in.byte() % (kMaxObstacles + 1));
    for (Rect& obstacle : obstacles) obstacle = in.rect();

    const Route route = orthogonalRoute(start, end, startDir, endDir, obstacles, endRect, startRect);
    checkRoute(route, finiteInput);
    if (finiteInput) {
        FUZZ_CHECK(route.front() == start);
        FUZZ_CHECK(std::hypot(route.back().x - end.x, route.back().y - end.y) <= kSameEnd);
    }

    const Route moved = applyRouteLaneOffset(route, offset, axis);
    checkRoute(moved, finiteInput);
    if (finiteInput) FUZZ_CHECK(moved.front() == route.front() && moved.back() == route.back());

    checkRoute(bezierEdge(start, end, startDir, endDir), finiteInput);
    checkRoute(selfLoopCurve(startRect), finiteInput);
    std::vector<Point> through{start};
    through.insert(through.end(), waypoints.begin(), waypoints.end());
    through.push_back(end);
    checkRoute(catmullRom(through, 14, startDir, endDir), finiteInput);
    return 0;
}
