#pragma once

#include "quorvel_core/geometry/axis.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace quorvel::scene::routing {

// The route of an orthogonal edge: horizontal and vertical segments from
// `start` to `end`, the anchor points on the start and end cards.
//
// `startDir` and `endDir` are the anchors' outward unit vectors ((1, 0) for a
// right anchor, diagonal unit vectors for corners). The route leaves each card
// straight out for a stub of 24 to 80 units (0.22 of the distance between the
// anchors), joins the stubs with a Z, U or L shape that keeps out of the two
// cards `startRect` and `endRect` (a band of up to 10 units along their
// borders is allowed), and then bends around `obstacles`: the inflated
// rectangles of the other cards near the edge, possibly none. When bending
// would take the route through the inside of `startRect` or `endRect`, it is
// bent again with the two cards in its way too: the part between the stubs
// with the cards inflated like obstacles, or, when that fails, the whole
// route with the cards as they are; the first that keeps out of them is
// taken. The result begins at `start`, ends at `end`, and has no duplicate or
// straight-through points; it may still cross an obstacle when no way around
// was found.
//
// Bad input: obstacles with a NaN or infinite value are left out; ones of zero
// or negative size go through the same tests as the others. When `start`,
// `end`, a direction or one of the two card rectangles holds a NaN or
// infinite value, the route is the two points `start` and `end` as given (NaN
// stays in them). Finite input below 1e150 in magnitude gives finite points.
// The cost is bounded however many obstacles come in: the grid search looks
// at 48 of them at most, and the rest is linear in their number.
Route orthogonalRoute(geometry::Point start, geometry::Point end, geometry::Point startDir, geometry::Point endDir, std::span<const geometry::Rect> obstacles,
                      const geometry::Rect& endRect, const geometry::Rect& startRect);

namespace detail {

// x when the direction is at least as wide as it is tall.
geometry::Axis dominantAxis(geometry::Point direction);

// The lane 16 units beyond both cards' extents [low1, high1] and [low2, high2]
// on the side nearer to `c`; a tie goes to the low side (above, or left).
double detourLane(double c, double low1, double high1, double low2, double high2);

// The middle points of one route shape, between the two stubs.
using Middle = std::vector<geometry::Point>;

// The ends of a shaped route: the anchors and their stub points.
struct RouteEnds {
    geometry::Point start;
    geometry::Point startStub;
    geometry::Point endStub;
    geometry::Point end;
};

// The whole route through `middle`: start, start stub, middle, end stub, end.
Route throughMiddle(const RouteEnds& ends, const Middle& middle);

// The first candidate that keeps out of the own cards (`hitsOwn` false) and
// whose whole route, cleaned, crosses no obstacle's decision rectangle; none
// when every candidate fails.
std::optional<Middle> firstClear(std::span<const Middle> candidates, const std::function<bool(const Middle&)>& hitsOwn,
                                 std::span<const geometry::Rect> obstacles, const RouteEnds& ends);

}  // namespace detail

}  // namespace quorvel::scene::routing
