#pragma once

#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <optional>
#include <span>

// Curved edges as dense point lists that the canvas draws as polylines.
// Directions are the outward unit vectors of anchors; (0, 0) means none.
// NaN in any input gives NaN in the points it reaches; nothing fails. Finite
// input below 1e150 in magnitude gives finite points.
namespace quorvel::scene::routing {

// The cubic Bézier curve sampled at `segments` + 1 evenly spaced parameters,
// from p0 to p3 inclusive. Fewer than one segment counts as one.
Route sampleCubic(geometry::Point p0, geometry::Point p1, geometry::Point p2, geometry::Point p3, int segments);

// A Catmull-Rom spline through every point with `samples` points per span:
// 1 + (count - 1) × samples points, passing through each input point. A
// direction at an end adds a ghost point behind that end, so the curve leaves
// along it; without one the end point stands in for its missing neighbour.
// Fewer than three points come back unchanged; fewer than one sample per span
// counts as one.
Route catmullRom(std::span<const geometry::Point> points, int samples, std::optional<geometry::Point> startDir = std::nullopt,
                 std::optional<geometry::Point> endDir = std::nullopt);

// How far a curved edge's control point sits out from `from` along `dir`:
// half the sideways distance to `to` (at most 340), or 0.6 of how far `to`
// lies behind the exit direction (at most 240), whichever is larger, and
// never below 40.
double extFor(geometry::Point from, geometry::Point to, geometry::Point dir);

// The curved edge from `start` leaving along `startDir` to `end` entering
// against `endDir`: 21 points of a cubic Bézier whose control points lie
// extFor out from each end.
Route bezierEdge(geometry::Point start, geometry::Point end, geometry::Point startDir, geometry::Point endDir);

// Where a loop from a card back to itself leaves and re-enters the card: on
// its right border at 35% and at 65% of its height.
struct SelfLoopEnds {
    geometry::Point leave;
    geometry::Point back;
};
SelfLoopEnds selfLoopEnds(const geometry::Rect& card);

// A loop from a card back to itself, from selfLoopEnds' `leave` to `back`,
// bulging out by 0.9 of the card's height (48 at least); 19 points.
Route selfLoopCurve(const geometry::Rect& card);

}  // namespace quorvel::scene::routing
