#include "quorvel_core/scene/routing/edge_obstacles.hpp"

#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/routing/obstacle_grid.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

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

// The nodes that may stand in a route's way, numbered by their position here.
struct Obstacles {
    std::vector<Rect> rects;
    std::vector<std::uint32_t> keyHashes;
    std::unordered_map<const Node*, std::size_t> numberOf;
};

bool isObstacle(const Node& node) {
    return node.visible && dynamic_cast<const Edge*>(&node) == nullptr &&
           dynamic_cast<const GroupNode*>(&node) == nullptr;
}

Obstacles collectObstacles(const std::vector<std::shared_ptr<Node>>& nodes) {
    Obstacles obstacles;
    for (const std::shared_ptr<Node>& node : nodes) {
        if (!isObstacle(*node)) continue;
        const Rect rect = routing::inflateRect(node->bounds());
        obstacles.numberOf.emplace(node.get(), obstacles.rects.size());
        obstacles.rects.push_back(rect);
        obstacles.keyHashes.push_back(detail::obstacleKeyHash(rect));
    }
    return obstacles;
}

// The obstacles that are the end node, inside it or around it.
void addOwnObstacles(Node& end, const Obstacles& obstacles, std::unordered_set<std::size_t>& own) {
    const auto note = [&](const Node* node) {
        if (const auto found = obstacles.numberOf.find(node); found != obstacles.numberOf.end()) {
            own.insert(found->second);
        }
    };
    end.walk([&](const std::shared_ptr<Node>& node) { note(node.get()); });
    for (const Node* ancestor = end.parent(); ancestor != nullptr; ancestor = ancestor->parent()) note(ancestor);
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

void placeObstacles(Edge& edge, const Obstacles& obstacles, const detail::ObstacleGrid& grid) {
    std::unordered_set<std::size_t> own;
    addOwnObstacles(*edge.start, obstacles, own);
    addOwnObstacles(*edge.end, obstacles, own);
    std::vector<std::size_t> numbers = grid.touching(searchWindow(edge));
    std::erase_if(numbers, [&](std::size_t number) { return own.contains(number); });
    edge.routeObstacles.clear();
    for (const std::size_t number : numbers) edge.routeObstacles.push_back(obstacles.rects[number]);
    edge.obstacleKey = detail::obstacleSignature(numbers, obstacles.keyHashes);
    edge.routeObstacleNumbers = std::move(numbers);
}

}  // namespace

void updateEdgeObstacles(const std::vector<std::shared_ptr<Node>>& nodes) {
    std::vector<Edge*> orthogonal;
    for (const std::shared_ptr<Node>& node : nodes) {
        auto* edge = dynamic_cast<Edge*>(node.get());
        if (edge == nullptr) continue;
        if (edge->kind == EdgeKind::orthogonal) {
            orthogonal.push_back(edge);
            continue;
        }
        edge->routeObstacles.clear();
        edge->routeObstacleNumbers.clear();
        edge->obstacleKey.clear();
    }
    if (orthogonal.empty()) return;
    const Obstacles obstacles = collectObstacles(nodes);
    const detail::ObstacleGrid grid(obstacles.rects);
    for (Edge* edge : orthogonal) placeObstacles(*edge, obstacles, grid);
}

namespace detail {

std::uint32_t obstacleKeyHash(const Rect& rect) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    std::uint32_t hash = 2166136261U;
    for (const char c : routing::rectRouteKey(rect)) {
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
