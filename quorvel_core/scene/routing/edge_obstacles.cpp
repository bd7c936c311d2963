#include "quorvel_core/scene/routing/edge_obstacles.hpp"

#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/routing/obstacle_grid.hpp"
#include "quorvel_core/scene/routing/obstacle_placer.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"

#include <algorithm>
#include <utility>

namespace quorvel::scene::routing {

using geometry::Rect;

namespace {

// World units around the two end nodes within which cards count as obstacles.
constexpr double kSearchMargin = 1600;
constexpr std::uint32_t kHashBits = 29;
constexpr std::uint64_t kHashModulus = std::uint64_t{1} << kHashBits;
constexpr std::uint64_t kKeyFold = 31;
constexpr std::uint64_t kNumberFold = 33;
constexpr std::uint64_t kKeySeed = 17;

bool isObstacle(const Node& node) {
    return node.visible && nodeAs<Edge>(&node) == nullptr && nodeAs<GroupNode>(&node) == nullptr;
}

// The tree's shape and the obstacles as this pass sees them, numbered in
// list order, without key hashes yet.
ObstacleMemory observe(const std::vector<std::shared_ptr<Node>>& nodes) {
    ObstacleMemory seen;
    seen.tree.reserve(nodes.size());
    for (const std::shared_ptr<Node>& node : nodes) {
        seen.tree.emplace_back(node.get(), node->parent());
        if (!isObstacle(*node)) continue;
        seen.nodes.push_back(node.get());
        seen.rects.push_back(routing::inflateRect(node->bounds()));
    }
    seen.keyHashes.resize(seen.nodes.size());
    seen.hashed.resize(seen.nodes.size());
    return seen;
}

// The same tree and the same node under every obstacle number: then an
// obstacle is told apart from its memory by its rectangle alone.
bool sameShape(const ObstacleMemory& before, const ObstacleMemory& now) {
    return before.tree == now.tree && before.nodes == now.nodes;
}

// What changed between two passes over a scene of the same shape.
struct Changes {
    std::vector<std::size_t> numbers;  // ascending
    std::vector<Rect> rects;           // of each, where it was and where it is
};

// Unchanged obstacles take over their key hashes.
Changes changesSince(const ObstacleMemory& before, ObstacleMemory& now) {
    Changes changes;
    for (std::size_t number = 0; number < now.rects.size(); ++number) {
        if (!geometry::identicalRects(before.rects[number], now.rects[number])) {
            changes.numbers.push_back(number);
            changes.rects.push_back(before.rects[number]);
            changes.rects.push_back(now.rects[number]);
            continue;
        }
        now.keyHashes[number] = before.keyHashes[number];
        now.hashed[number] = before.hashed[number];
    }
    return changes;
}

// Whether one of the rectangles could be found in the window, where it was or
// where it is.
bool anyFound(std::span<const Rect> rects, const Rect& window) {
    return std::any_of(rects.begin(), rects.end(),
                       [&](const Rect& rect) { return detail::ObstacleGrid::finds(rect, window); });
}

Rect searchWindow(const Edge& edge) {
    const Rect a = edge.start->bounds();
    const Rect b = edge.end->bounds();
    const double left = std::min(a.left, b.left);
    const double top = std::min(a.top, b.top);
    const double right = std::max(a.right(), b.right());
    const double bottom = std::max(a.bottom(), b.bottom());
    return geometry::expandRect({left, top, right - left, bottom - top}, kSearchMargin);
}

}  // namespace

void updateEdgeObstacles(const std::vector<std::shared_ptr<Node>>& nodes, ObstacleMemory& memory) {
    std::vector<Edge*> orthogonal;
    for (const std::shared_ptr<Node>& node : nodes) {
        auto* edge = nodeAs<Edge>(node.get());
        if (edge == nullptr) continue;
        if (edge->kind == EdgeKind::orthogonal) {
            orthogonal.push_back(edge);
            continue;
        }
        edge->clearRouteObstacles();
    }
    // Emptied first, so that a pass that throws leaves nothing to compare
    // the next one with.
    const ObstacleMemory before = std::exchange(memory, {});
    ObstacleMemory seen = observe(nodes);
    const bool comparable = sameShape(before, seen);
    const Changes changes = comparable ? changesSince(before, seen) : Changes{};
    detail::ObstaclePlacer placer(seen);
    for (Edge* edge : orthogonal) {
        const Rect window = searchWindow(*edge);
        const bool sameWindow = edge->routeObstacleWindow && geometry::identicalRects(*edge->routeObstacleWindow, window);
        if (!comparable || !sameWindow) {
            placer.place(*edge, window);
        } else if (anyFound(changes.rects, window)) {
            placer.update(*edge, changes.numbers);
        }
    }
    memory = std::move(seen);
}

namespace detail {

std::uint32_t obstacleKeyHash(const Rect& rect) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    std::uint32_t hash = 2166136261U;
    std::string key;
    key.reserve(64);
    routing::appendRectRouteKey(key, rect);
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return hash & static_cast<std::uint32_t>(kHashModulus - 1);
}

std::string obstacleSignature(std::span<const std::size_t> numbers, std::span<const std::uint32_t> keyHashes) {
    std::uint64_t keys = kKeySeed;
    std::uint64_t order = numbers.size() % kHashModulus;
    for (const std::size_t number : numbers) {
        keys = (keys * kKeyFold + keyHashes[number]) % kHashModulus;
        order = (order * kNumberFold + number % kHashModulus) % kHashModulus;
    }
    return "o" + std::to_string(keys) + ":" + std::to_string(order);
}

}  // namespace detail

}  // namespace quorvel::scene::routing
