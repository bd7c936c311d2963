#pragma once

#include "quorvel_core/scene/routing/graph_search.hpp"

#include <optional>
#include <span>
#include <utility>
#include <vector>

// The grid of the graph router: one row per coordinate that matters along y,
// one column per coordinate along x, with the grid points inside obstacles
// left out and neighbours joined where the join crosses no obstacle. Every
// coordinate here must be finite; the router filters its input first.
namespace quorvel::scene::routing::detail {

// The values snapped with snapCoord and sorted, keeping a value only when it
// lies more than kCoordTolerance above the last one kept.
std::vector<double> sortedUnique(std::vector<double> values);

// The grid coordinates (xs, ys): the two ends, the route's points, every
// obstacle's borders, and a margin of 56 units beyond the outermost of the
// ends and the obstacles (route points do not widen it).
std::pair<std::vector<double>, std::vector<double>> graphCoordinates(geometry::Point p, geometry::Point q, std::span<const geometry::Point> route,
                                                                     std::span<const geometry::Rect> obstacles);

// Joins consecutive nodes of one row or column (`line`, indices sorted along
// it, which runs along `axis`) in both directions when the join hits no
// obstacle.
void connectGraphLine(std::span<const std::size_t> line, std::vector<GraphNode>& nodes,
                      std::span<const geometry::Rect> obstacles, geometry::Axis axis);

// Builds the grid for the route from p to q and searches it. The grid points
// of p and q (by their snapped coordinates) stay even inside an obstacle. None
// when p and q cannot be joined.
std::optional<Route> orthogonalGraphRoute(geometry::Point p, geometry::Point q, std::span<const geometry::Point> route,
                                          std::span<const geometry::Rect> obstacles);

}  // namespace quorvel::scene::routing::detail
