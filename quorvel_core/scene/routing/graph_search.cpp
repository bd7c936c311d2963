#include "quorvel_core/scene/routing/graph_search.hpp"

#include "quorvel_core/scene/routing/min_queue.hpp"
#include "quorvel_core/scene/routing/route_costs.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel::scene::routing::detail {

namespace {

// A search state is a node and how the search arrived there: slot 0 at the
// start node, which has no arrival, then one slot per axis.
constexpr std::size_t kArrivals = 3;
constexpr std::size_t kNoState = std::numeric_limits<std::size_t>::max();

constexpr std::size_t arrivalSlot(geometry::Axis axis) { return 1 + static_cast<std::size_t>(axis); }

// The search's tables and queue, kept from one search to the next so that a
// layout that routes many edges does not allocate them for each.
struct SearchTables {
    std::vector<double> dist;
    std::vector<std::size_t> prev;
    MinQueue queue;
};

const SearchTables& search(const std::vector<GraphNode>& nodes, std::size_t from, std::size_t to) {
    thread_local SearchTables tables;
    tables.dist.assign(nodes.size() * kArrivals, std::numeric_limits<double>::infinity());
    tables.prev.assign(nodes.size() * kArrivals, kNoState);
    MinQueue& queue = tables.queue;
    queue.clear();
    tables.dist[from * kArrivals] = 0;
    queue.push(from * kArrivals, 0);
    while (const std::optional<QueueItem> item = queue.pop()) {
        if (item->priority != tables.dist[item->state]) continue;  // superseded by a cheaper entry
        const std::size_t node = item->state / kArrivals;
        const std::size_t arrival = item->state % kArrivals;
        if (node == to) break;
        for (const GraphEdge& edge : nodes[node].edges) {
            const std::size_t slot = arrivalSlot(edge.axis);
            const double turn = arrival != 0 && arrival != slot ? kGridTurnCost : 0;
            const double cost = item->priority + edge.weight + turn;
            const std::size_t next = edge.to * kArrivals + slot;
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
    const SearchTables& tables = search(nodes, from, to);
    std::size_t end = to * kArrivals;
    for (std::size_t state = end + 1; state < (to + 1) * kArrivals; ++state) {
        if (tables.dist[state] < tables.dist[end]) end = state;
    }
    if (!std::isfinite(tables.dist[end])) return std::nullopt;
    Route points;
    for (std::size_t state = end; state != kNoState; state = tables.prev[state]) {
        points.push_back(nodes[state / kArrivals].point);
    }
    std::reverse(points.begin(), points.end());
    return simplifyOrthogonal(points);
}

}  // namespace quorvel::scene::routing::detail
