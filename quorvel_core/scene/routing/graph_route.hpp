#pragma once

#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// The graph router: when a shaped route crosses obstacles, a shortest route
// over a grid of the coordinates that matter, costing its length plus 22 per
// turn. Every coordinate must be finite (the orthogonal router leaves out
// non-finite obstacles before it gets here). The grid is bounded: at most 48
// obstacles take part, so it has about a hundred coordinates per axis plus
// the route's own points.
namespace quorvel::scene::routing::detail {

// The most obstacles that take part in one grid search.
inline constexpr std::size_t kMaxGraphObstacles = 48;

// The obstacles a search for `route` looks at: all of them when there are at
// most 48; otherwise those that the route crosses first, then those that
// overlap the route's bounding box grown by 180 to 640 units (0.3 of the
// route's length), nearest to its centre first, cut to 48.
std::vector<geometry::Rect> relevantObstaclesForRoute(std::span<const geometry::Point> route, std::span<const geometry::Rect> obstacles);

// A grid route from p to q around `obstacles` and `walls`, beginning exactly
// at p and ending exactly at q; `route` adds grid coordinates and marks the
// region that matters. Walls block like obstacles but are never left out by
// the cap on obstacles. Ends within kCoordTolerance give the two ends without
// a search. None when no join exists.
std::optional<Route> graphRouteBetween(geometry::Point p, geometry::Point q, std::span<const geometry::Point> route,
                                       std::span<const geometry::Rect> obstacles,
                                       std::span<const geometry::Rect> walls = {});

// The best grid route to replace `route` (at least two points): the route
// searched between its second and next-to-last points when its first and last
// segments cross nothing (so the stubs at the cards stay), and searched as a
// whole; of the two the lower routePenalty against `obstacles` and `walls`
// and along `ownRects`, the first on a tie. None when neither search
// succeeds.
std::optional<Route> graphRoute(std::span<const geometry::Point> route, std::span<const geometry::Rect> obstacles,
                                std::span<const geometry::Rect> ownRects, std::span<const geometry::Rect> walls = {});

}  // namespace quorvel::scene::routing::detail
