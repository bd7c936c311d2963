#include "quorvel_core/scene/routing/graph_search.hpp"

#include "quorvel_core/scene/routing/min_queue.hpp"
#include "quorvel_core/scene/routing/route_costs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace quorvel::scene::routing::detail {

namespace {

// A search state is a node and how the search arrived there: slot 0 at the
// start node, which has no arrival, then one slot per axis.
// States are numbered in 32 bits: that halves the tables and the queue the
// search walks, and a grid that large would not fit in memory anyway.
using State = std::uint32_t;
constexpr State kArrivals = 3;
constexpr State kNoState = std::numeric_limits<State>::max();

constexpr State arrivalSlot(geometry::Axis axis) { return 1 + static_cast<State>(axis); }

// The search's tables and queue, kept from one search to the next so that a
// layout that routes many edges does not allocate them for each.
struct SearchTables {
    std::vector<double> dist;
    std::vector<State> prev;
    MinQueue queue;
};

const SearchTables& search(const std::vector<GraphNode>& nodes, State from, State to) {
    thread_local SearchTables tables;
    tables.dist.assign(nodes.size() * kArrivals, std::numeric_limits<double>::infinity());
    tables.prev.assign(nodes.size() * kArrivals, kNoState);
    MinQueue& queue = tables.queue;
    queue.clear();
    tables.dist[from * kArrivals] = 0;
    queue.push(from * kArrivals, 0);
    while (const std::optional<QueueItem> item = queue.pop()) {
        if (item->priority != tables.dist[item->state]) continue;  // superseded by a cheaper entry
        const State node = item->state / kArrivals;
        const State arrival = item->state % kArrivals;
        if (node == to) break;
        for (const GraphEdge& edge : nodes[node].edges) {
            const State slot = arrivalSlot(edge.axis);
            const double turn = arrival != 0 && arrival != slot ? kGridTurnCost : 0;
            const double cost = item->priority + edge.weight + turn;
            const State next = edge.to * kArrivals + slot;
            if (cost < tables.dist[next]) {
                tables.dist[next] = cost;
                tables.prev[next] = item->state;
                queue.push(next, cost);
            }
        }
    }
    return tables;
}

}  // namespace

std::optional<Route> shortestGraphRoute(const std::vector<GraphNode>& nodes, std::size_t from, std::size_t to) {
    if (nodes.size() >= kNoState / kArrivals) throw std::length_error("the routing grid has too many points");
    const SearchTables& tables = search(nodes, static_cast<State>(from), static_cast<State>(to));
    const State first = static_cast<State>(to) * kArrivals;
    State end = first;
    for (State state = first + 1; state < first + kArrivals; ++state) {
        if (tables.dist[state] < tables.dist[end]) end = state;
    }
    if (!std::isfinite(tables.dist[end])) return std::nullopt;
    Route points;
    for (State state = end; state != kNoState; state = tables.prev[state]) {
        points.push_back(nodes[state / kArrivals].point);
    }
    std::reverse(points.begin(), points.end());
    return simplifyOrthogonal(points);
}

}  // namespace quorvel::scene::routing::detail
