#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace quorvel::scene::routing {

// The points along which an edge is drawn, in world units; its segments join
// consecutive points. A segment is horizontal when its two y values differ by
// less than kCoordTolerance (a segment of zero length too), vertical when it is
// not horizontal and its x values are that close, and diagonal otherwise.
// A coordinate that is NaN makes its segments diagonal.
using Route = std::vector<geometry::Point>;

// A copy without near-duplicate neighbours: the first point stays, and each
// later one stays when it lies more than kCoordTolerance from the last point
// kept. A point that is NaN (or follows a kept NaN point) is dropped. Both
// ends survive: a finite last point near the point kept before it replaces
// that point (or joins the first point when nothing else was kept), so a
// route of two or more points still begins and ends where it did.
Route dedupePoints(std::span<const geometry::Point> route);

// dedupePoints, then every straight-through point of a horizontal or vertical
// run removed (also where the run doubles back on itself); corners stay,
// diagonal ones included.
Route simplifyOrthogonal(std::span<const geometry::Point> route);

namespace detail {

bool isHorizontalSegment(geometry::Point a, geometry::Point b);
bool isVerticalSegment(geometry::Point a, geometry::Point b);

// The sum of |dx| + |dy| over the segments.
double routeLength(std::span<const geometry::Point> route);

// The interior points that are not on a straight horizontal or vertical line
// with both neighbours.
int bends(std::span<const geometry::Point> route);

// The smallest rectangle around the points; the route needs one point at least.
geometry::Rect routeBounds(std::span<const geometry::Point> route);

// Same number of points, each within kCoordTolerance of its counterpart.
bool sameRoute(std::span<const geometry::Point> a, std::span<const geometry::Point> b);

}  // namespace detail

}  // namespace quorvel::scene::routing
