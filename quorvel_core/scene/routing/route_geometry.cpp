/*
 * Cleans up the polylines that edges are drawn along and measures them. Segments and bends are
 * judged on one coordinate at a time through sameX and sameY, while duplicate points and equal
 * routes are judged by the distance between points. Simplifying runs on the deduplicated points,
 * so it compares only neighbours that survived the first pass.
 */
#include "quorvel_core/scene/routing/route_geometry.hpp"

#include "quorvel_core/geometry/point_math.hpp"
#include "quorvel_core/scene/routing/snap.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::scene::routing {

using geometry::Point;
using geometry::Rect;

namespace {

// A NaN difference compares false, so a NaN coordinate lines up with nothing.
bool sameX(Point a, Point b) { return std::abs(a.x - b.x) < kCoordTolerance; }
bool sameY(Point a, Point b) { return std::abs(a.y - b.y) < kCoordTolerance; }

// a, b and c on one horizontal or one vertical line, in any order.
bool straightThrough(Point a, Point b, Point c) {
    return (sameX(a, b) && sameX(b, c)) || (sameY(a, b) && sameY(b, c));
}

}  // namespace

Route dedupePoints(std::span<const Point> route) {
    Route kept;
    kept.reserve(route.size());
    for (const Point& point : route) {
        // Distance is measured from the last kept point, not the last one read, so tiny steps add
        // up: of x = 0, 0.0006 and 0.0012 the second is dropped and the third stays.
        if (kept.empty() || geometry::distance(kept.back(), point) > kCoordTolerance) kept.push_back(point);
    }
    // The last point is where the route meets its end card: when it fell
    // within the tolerance of the point kept before it, that point gives way,
    // so that the route still ends exactly there.
    if (route.size() < 2 || !geometry::isFinite(route.back()) || kept.back() == route.back()) return kept;
    // With only the first point kept, overwriting it would move the start, so the end is added
    // even though the two are nearly equal.
    if (kept.size() > 1) {
        kept.back() = route.back();
    } else {
        kept.push_back(route.back());
    }
    return kept;
}

Route simplifyOrthogonal(std::span<const Point> route) {
    Route out;
    out.reserve(route.size());
    for (const Point& point : dedupePoints(route)) {
        out.push_back(point);
        // One removal can line up the points before it: (0,0), (10,0), (10,5), (10,0) first loses
        // (10,5), then the earlier (10,0).
        while (out.size() >= 3 && straightThrough(out[out.size() - 3], out[out.size() - 2], out.back())) {
            out.erase(out.end() - 2);
        }
    }
    return out;
}

namespace detail {

bool isHorizontalSegment(Point a, Point b) { return sameY(a, b); }
bool isVerticalSegment(Point a, Point b) { return !sameY(a, b) && sameX(a, b); }

double routeLength(std::span<const Point> route) {
    double length = 0;
    for (std::size_t i = 1; i < route.size(); ++i) {
        length += std::abs(route[i].x - route[i - 1].x) + std::abs(route[i].y - route[i - 1].y);
    }
    return length;
}

int bends(std::span<const Point> route) {
    int count = 0;
    // Adding to i, rather than subtracting from the unsigned size, keeps an empty route from
    // wrapping around.
    for (std::size_t i = 1; i + 1 < route.size(); ++i) {
        if (!straightThrough(route[i - 1], route[i], route[i + 1])) ++count;
    }
    return count;
}

Rect routeBounds(std::span<const Point> route) {
    double left = route.front().x;
    double right = left;
    double top = route.front().y;
    double bottom = top;
    for (const Point& point : route) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    return {left, top, right - left, bottom - top};
}

bool sameRoute(std::span<const Point> a, std::span<const Point> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Negated so that a NaN distance counts as a difference.
        if (!(distance(a[i], b[i]) <= kCoordTolerance)) return false;
    }
    return true;
}

}  // namespace detail

}  // namespace quorvel::scene::routing
