#pragma once

#include "quorvel_core/geometry/axis.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace quorvel::scene::routing::detail {

// A join between two grid points: along x within a row, along y within a column.
struct GraphEdge {
    std::size_t to = 0;
    geometry::Axis axis = geometry::Axis::x;
    double weight = 0;  // |dx| + |dy| of the join, world units
};

// A grid point and its joins, in the order they were added; the order breaks
// ties between equally short routes.
struct GraphNode {
    geometry::Point point;
    std::vector<GraphEdge> edges;
};

// The cheapest route over the grid from node `from` to node `to`: the cost is
// the length of the joins plus 22 for every change between a row join and a
// column join (a change of axis). Dijkstra over (node, arrival axis) states,
// so that a turn is paid where it happens. Returns the node points, cleaned with
// simplifyOrthogonal, or none when `to` cannot be reached (or a weight is
// NaN). Both indices must be valid.
std::optional<Route> shortestGraphRoute(const std::vector<GraphNode>& nodes, std::size_t from, std::size_t to);

}  // namespace quorvel::scene::routing::detail
