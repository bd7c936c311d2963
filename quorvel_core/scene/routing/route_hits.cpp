/*
 * Tests axis-parallel segments against rectangles, either for crossing the interior or for running
 * close to a border. Both tests first pick the segment's direction, then check its fixed
 * coordinate against the rectangle and its extent through spansInto. The two route queries also
 * report what they ask to the probe recording, which the single-rectangle tests leave to their
 * callers.
 */
#include "quorvel_core/scene/routing/route_hits.hpp"

#include "quorvel_core/scene/routing/probe_recording.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::scene::routing::detail {

using geometry::Point;
using geometry::Rect;

namespace {

constexpr double kBorderBand = 4;  // world units on either side of a border line

// The segment's extent along its run overlaps the open interval (low, high).
bool spansInto(double from, double to, double low, double high) {
    // Strict on both sides: a run from 0 to 10 does not span into (10, 50), but a zero-length one
    // at 20 does.
    return std::max(from, to) > low && std::min(from, to) < high;
}

bool nearLine(double value, double line) { return std::abs(value - line) <= kBorderBand; }

}  // namespace

bool segmentHitsRect(Point a, Point b, const Rect& rect) {
    if (isHorizontalSegment(a, b)) {
        return rect.top < a.y && a.y < rect.bottom() && spansInto(a.x, b.x, rect.left, rect.right());
    }
    if (isVerticalSegment(a, b)) {
        return rect.left < a.x && a.x < rect.right() && spansInto(a.y, b.y, rect.top, rect.bottom());
    }
    return false;
}

bool segmentRouteHit(Point a, Point b, std::span<const Rect> rects) {
    // Noted before the test and whatever its result, since a miss also shapes the route and a
    // changed obstacle could turn it into a hit.
    noteProbe(a, b);
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& rect) { return segmentHitsRect(a, b, rect); });
}

std::optional<RouteHit> firstRouteHit(std::span<const Point> route, std::span<const Rect> rects) {
    // The whole route is noted although the walk may stop at its first crossing.
    noteProbes(route);
    for (std::size_t segment = 0; segment + 1 < route.size(); ++segment) {
        for (std::size_t rect = 0; rect < rects.size(); ++rect) {
            if (segmentHitsRect(route[segment], route[segment + 1], rects[rect])) return RouteHit{segment, rect};
        }
    }
    return std::nullopt;
}

bool alongBorder(Point a, Point b, const Rect& rect) {
    if (isHorizontalSegment(a, b)) {
        // The band lies on both sides of the line: with top at 100, any y from 96 to 104 counts,
        // so a segment just inside can also hit the rectangle.
        return (nearLine(a.y, rect.top) || nearLine(a.y, rect.bottom())) &&
               spansInto(a.x, b.x, rect.left, rect.right());
    }
    if (isVerticalSegment(a, b)) {
        return (nearLine(a.x, rect.left) || nearLine(a.x, rect.right())) &&
               spansInto(a.y, b.y, rect.top, rect.bottom());
    }
    return false;
}

}  // namespace quorvel::scene::routing::detail
