/*
 * Moves a route sideways by an offset while its two ends stay in place. applyRouteLaneOffset
 * chooses the method by the number of points: a straight line or a single corner has too few
 * interior points to shift, so jogs are added near the ends, while longer routes have their own
 * interior points shifted.
 */
#include "quorvel_core/scene/routing/lane_offset.hpp"

#include "quorvel_core/geometry/point_math.hpp"
#include "quorvel_core/scene/routing/snap.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::scene::routing {

using geometry::Axis;
using geometry::Point;

namespace {

constexpr double kJogDistance = 24;  // world units from an end to its jog
constexpr double kJogShareMax = 1.0 / 3.0;

// The point on the way from p to q where a jog leaves the unmoved leg.
Point along(Point p, Point q) {
    // A leg of 300 units jogs 24 from p, one of 60 units jogs 20. The cap of a third keeps the
    // jogs from both ends of one line from meeting; the early return avoids dividing by a length
    // near zero.
    const double length = geometry::distance(p, q);
    if (length <= kCoordTolerance) return p;
    return geometry::plus(p, geometry::times(geometry::minus(q, p), std::min(kJogDistance, length * kJogShareMax) / length));
}

// From (0,0) to (300,0) with offset 10 the run goes (24,0), (24,10), (276,10), (276,0) between the
// ends. Equal extents count as wide and shift y.
Route offsetStraight(Point first, Point last, double offset) {
    const bool wide = std::abs(last.x - first.x) >= std::abs(last.y - first.y);
    const Point shift = wide ? Point{0, offset} : Point{offset, 0};
    const Point a = along(first, last);
    const Point b = along(last, first);
    const Point points[] = {first, a, geometry::plus(a, shift), geometry::plus(b, shift), b, last};
    return dedupePoints(points);
}

Route offsetCorner(Point first, Point corner, Point last, double offset) {
    // Tells which leg is vertical, and so which coordinate each jog takes from the moved corner.
    // For (0,0), (100,0), (100,90) and offset 10 the corner moves to (110,10), and the jogs go
    // (24,0) to (24,10) and (110,66) to (100,66).
    const bool upright = std::abs(corner.x - first.x) <= kCoordTolerance;
    const Point movedCorner{corner.x + offset, corner.y + offset};
    const Point a = along(first, corner);
    const Point b = along(last, corner);
    const Point afterA = upright ? Point{movedCorner.x, a.y} : Point{a.x, movedCorner.y};
    const Point beforeB = upright ? Point{b.x, movedCorner.y} : Point{movedCorner.x, b.y};
    const Point points[] = {first, a, afterA, movedCorner, beforeB, b, last};
    return dedupePoints(points);
}

Route offsetInterior(std::span<const Point> route, double offset, std::optional<Axis> axis) {
    const Point first = route.front();
    const Point last = route.back();
    if (!axis) axis = std::abs(last.x - first.x) >= std::abs(last.y - first.y) ? Axis::y : Axis::x;
    const bool moveY = axis == Axis::y;
    const auto shifted = [&](Point p) { return moveY ? Point{p.x, p.y + offset} : Point{p.x + offset, p.y}; };
    // Shifting the neighbour of an end that shares the moved coordinate with it
    // would tilt the end segment; the unmoved neighbour keeps it straight.
    const auto needsDogleg = [&](Point end, Point p) {
        return std::abs(moveY ? end.y - p.y : end.x - p.x) < kCoordTolerance;
    };
    const std::size_t n = route.size();
    Route out{first};
    // With y moved by 10, a neighbour (20,0) of the end (0,0) is kept and followed by (20,10). An
    // end segment that runs along the moved axis needs no extra point, as the shift only changes
    // its length.
    if (needsDogleg(first, route[1])) out.push_back(route[1]);
    for (std::size_t i = 1; i + 1 < n; ++i) out.push_back(shifted(route[i]));
    if (needsDogleg(last, route[n - 2])) out.push_back(route[n - 2]);
    out.push_back(last);
    return simplifyOrthogonal(dedupePoints(out));
}

}  // namespace

Route applyRouteLaneOffset(std::span<const Point> route, double offset, std::optional<Axis> axis) {
    // Runs first, so the helpers can count on two points or more. The size of the offset is
    // tested, not its sign: a negative one moves the route to the other side.
    if (std::abs(offset) <= kCoordTolerance || route.size() < 2) return Route(route.begin(), route.end());
    if (route.size() == 2) return offsetStraight(route[0], route[1], offset);
    if (route.size() == 3) return offsetCorner(route[0], route[1], route[2], offset);
    return offsetInterior(route, offset, axis);
}

}  // namespace quorvel::scene::routing
