#pragma once

#include "quorvel_core/geometry/axis.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <optional>

#include <span>

namespace quorvel::scene::routing {

// Moves an orthogonal route sideways by `offset` world units onto a lane of
// its own, so that edges sharing a path stay apart. The first and last points
// never move.
// - An offset of at most kCoordTolerance in size, or fewer than two points:
//   the route unchanged.
// - Two points: jogs 24 units (a third of the length when shorter) from each
//   end onto a parallel run, moved across the route's wider extent.
// - Three points (one corner): the corner moved by the offset on both axes,
//   joined to the unmoved legs by jogs near the ends.
// - Four or more: every interior point moved along `axis` (y shifts points
//   up or down, x left or right; none picks y for a route that is wider than
//   it is tall, else x), with the unmoved
//   neighbour of an end kept where the move would bend the end segment, then
//   cleaned with simplifyOrthogonal.
// `axis` matters only for four or more points. A NaN offset or coordinate
// gives NaN points where it is used; nothing fails.
Route applyRouteLaneOffset(std::span<const geometry::Point> route, double offset, std::optional<geometry::Axis> axis);

}  // namespace quorvel::scene::routing
