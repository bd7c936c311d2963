/*
 * Works out which obstacles an edge has to be routed around, either whole from the spatial index
 * or by patching the list the edge already holds. Both ways handle obstacles as numbers, positions
 * in the lists of seen_, and both end in setObstacles, which turns the numbers into rectangles and
 * a key on the edge. The numbers stay ascending throughout, because update finds its place in them
 * by binary search. An edge has to be placed before it is updated, since update reads the stored
 * window and numbers.
 */
#include "quorvel_core/scene/routing/obstacle_placer.hpp"

#include "quorvel_core/scene/routing/edge_obstacles.hpp"

#include <algorithm>
#include <unordered_set>

namespace quorvel::scene::routing::detail {

using geometry::Rect;

namespace {

// A node counts as descending from itself, and a null node descends from nothing.
bool descendsFrom(const Node* node, const Node& ancestor) {
    for (; node != nullptr; node = node->parent()) {
        if (node == &ancestor) return true;
    }
    return false;
}

}  // namespace

void ObstaclePlacer::place(Edge& edge, const Rect& window) {
    prepare();
    std::unordered_set<std::size_t> own;
    const auto note = [&](const Node* node) {
        // Nodes that are not obstacles have no number and are skipped.
        if (const auto found = numberOf_.find(node); found != numberOf_.end()) own.insert(found->second);
    };
    for (Node* end : {edge.start.get(), edge.end.get()}) {
        end->walk([&](const std::shared_ptr<Node>& node) { note(node.get()); });
        for (const Node* ancestor = end->parent(); ancestor != nullptr; ancestor = ancestor->parent()) note(ancestor);
    }
    std::vector<std::size_t> numbers = grid_->touching(window);
    std::erase_if(numbers, [&](std::size_t number) { return own.contains(number); });
    setObstacles(edge, std::move(numbers));
    edge.routeObstacleWindow = window;
}

void ObstaclePlacer::update(Edge& edge, std::span<const std::size_t> changed) {
    std::vector<std::size_t> numbers = edge.routeObstacleNumbers;
    const Rect& window = *edge.routeObstacleWindow;
    for (const std::size_t number : changed) {
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), number);
        const bool listed = at != numbers.end() && *at == number;
        const bool found = ObstacleGrid::finds(seen_.rects[number], window);
        // With {2, 5, 9} listed, 5 moving out and 7 moving in give {2, 9} and then {2, 7, 9}. Both
        // flags are taken before the erase, so `at` is not used again once it is invalid.
        if (listed && !found) numbers.erase(at);
        // An obstacle of the same shape keeps its relation to the ends, so
        // one listed before is not the edge's own.
        if (!listed && found && !isOwn(number, edge)) numbers.insert(at, number);
    }
    setObstacles(edge, std::move(numbers));
}

void ObstaclePlacer::prepare() {
    if (grid_) return;
    for (std::size_t number = 0; number < seen_.nodes.size(); ++number) numberOf_.emplace(seen_.nodes[number], number);
    grid_.emplace(seen_.rects);
}

// The end node itself, a node inside one (a descendant in the tree), or one
// that contains an end.
bool ObstaclePlacer::isOwn(std::size_t number, const Edge& edge) const {
    // Follows parent links rather than numberOf_, which stays empty until an edge is placed whole.
    const Node* node = seen_.nodes[number];
    return descendsFrom(node, *edge.start) || descendsFrom(node, *edge.end) || descendsFrom(edge.start.get(), *node) ||
           descendsFrom(edge.end.get(), *node);
}

void ObstaclePlacer::setObstacles(Edge& edge, std::vector<std::size_t> numbers) {
    edge.routeObstacles.clear();
    edge.routeObstacles.reserve(numbers.size());
    for (const std::size_t number : numbers) {
        edge.routeObstacles.push_back(seen_.rects[number]);
        // A hash is computed once and shared by later edges, so the flag must be false for a
        // rectangle that has changed.
        if (seen_.hashed[number]) continue;
        seen_.keyHashes[number] = obstacleKeyHash(seen_.rects[number]);
        seen_.hashed[number] = true;
    }
    edge.obstacleKey = obstacleSignature(numbers, seen_.keyHashes);
    edge.routeObstacleNumbers = std::move(numbers);
}

}  // namespace quorvel::scene::routing::detail
