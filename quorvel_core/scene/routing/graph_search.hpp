#pragma once

#include "quorvel_core/geometry/axis.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quorvel::scene::routing::detail {

// A join between two grid points: along x within a row, along y within a column.
// Sixteen bytes, so that a grid point's four joins share one cache line
// with little more: the search walks millions of them.
struct GraphEdge {
    std::uint32_t to = 0;
    geometry::Axis axis = geometry::Axis::x;
    double weight = 0;  // |dx| + |dy| of the join, world units
};

// The joins of one grid point, in the order they were added; the order breaks
// ties between equally short routes. A grid point has at most four
// neighbours (before and after it along its row and its column), so they are
// held in place instead of on the heap; adding a fifth throws
// std::length_error.
class GraphJoins {
public:
    static constexpr std::size_t kCapacity = 4;

    void push_back(const GraphEdge& edge) {
        if (size_ == kCapacity) throw std::length_error("a grid point has at most four joins");
        items_[size_++] = edge;
    }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const GraphEdge& operator[](std::size_t i) const { return items_[i]; }
    const GraphEdge* begin() const { return items_.data(); }
    const GraphEdge* end() const { return items_.data() + size_; }

private:
    std::array<GraphEdge, kCapacity> items_{};
    std::uint32_t size_ = 0;
};

// A grid point and its joins.
struct GraphNode {
    geometry::Point point;
    GraphJoins edges;
};

// The cheapest route over the grid from node `from` to node `to`: the cost is
// the length of the joins plus 22 for every change between a row join and a
// column join (a change of axis). Dijkstra over (node, arrival axis) states,
// so that a turn is paid where it happens. Returns the node points, cleaned with
// simplifyOrthogonal, or none when `to` cannot be reached (or a weight is
// NaN). Both indices must be valid.
std::optional<Route> shortestGraphRoute(const std::vector<GraphNode>& nodes, std::size_t from, std::size_t to);

}  // namespace quorvel::scene::routing::detail
