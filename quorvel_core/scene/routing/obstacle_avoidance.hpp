#pragma once

#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <cstddef>
#include <optional>
#include <span>

// Bending a shaped route around obstacles (inflated card rectangles). A route
// counts as crossing an obstacle only through its obstacleDecideRect, so it
// may run close along a card. Every coordinate must be finite.
namespace quorvel::scene::routing::detail {

// The two stub points where a route leaves its start card and enters its end
// card; the avoidance keeps them when they are clear.
struct Stubs {
    geometry::Point start;
    geometry::Point end;
};

// The route cleaned and, when it crosses an obstacle, rerouted: between the
// stubs alone when the stubs are clear, then by the graph router when that
// scores better, then by at most 10 rounds of local detours around the first
// obstacle crossed. The result may still cross obstacles when nothing better
// was found. With no obstacles, the route is only cleaned.
//
// `walls` block like obstacles (they come after them in the hit order) and
// the graph router keeps them whatever its cap on obstacles: the own cards,
// when the route between the stubs must keep out of them.
Route avoidObstacles(std::span<const geometry::Point> route, std::span<const geometry::Rect> obstacles, std::span<const geometry::Rect> ownRects,
                     std::optional<Stubs> stubs = std::nullopt, std::span<const geometry::Rect> walls = {});

// The route with segment `segment` moved around `obstacle`: a run 16 units
// beyond the obstacle's top or bottom border (left or right for a vertical
// segment), whichever scores lower against `decideRects` and `ownRects`, the
// first on a tie. None for a diagonal segment.
std::optional<Route> detourRoute(std::span<const geometry::Point> route, std::size_t segment, const geometry::Rect& obstacle,
                                 std::span<const geometry::Rect> decideRects, std::span<const geometry::Rect> ownRects);

}  // namespace quorvel::scene::routing::detail
