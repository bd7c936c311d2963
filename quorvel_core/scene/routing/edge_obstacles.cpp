#include "quorvel_core/scene/routing/edge_obstacles.hpp"

#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/routing/obstacle_grid.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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
    return node.visible && dynamic_cast<const Edge*>(&node) == nullptr &&
           dynamic_cast<const GroupNode*>(&node) == nullptr;
}

// The tree's shape and the obstacles as this pass sees them, numbered in
// list order, without key hashes yet.
ObstacleMemory observe(const std::vector<std::shared_ptr<Node>>& nodes) {
    ObstacleMemory seen;
    seen.tree.reserve(nodes.size());
    for (const std::shared_ptr<Node>& node : nodes) {
        seen.tree.emplace_back(node.get(), node->parent());
        if (isObstacle(*node)) seen.obstacles.push_back({node.get(), routing::inflateRect(node->bounds())});
    }
    return seen;
}

// The same tree and the same node under every obstacle number: then an
// obstacle is told apart from its memory by its rectangle alone.
bool sameShape(const ObstacleMemory& before, const ObstacleMemory& now) {
    return before.tree == now.tree &&
           std::equal(before.obstacles.begin(), before.obstacles.end(), now.obstacles.begin(), now.obstacles.end(),
                      [](const RememberedObstacle& a, const RememberedObstacle& b) { return a.node == b.node; });
}

// Of a scene of the same shape: the rectangle of every obstacle that changed,
// where it was and where it is. Unchanged obstacles take over their key
// hashes.
std::vector<Rect> changedRects(const ObstacleMemory& before, ObstacleMemory& now) {
    std::vector<Rect> changed;
    for (std::size_t number = 0; number < now.obstacles.size(); ++number) {
        const RememberedObstacle& was = before.obstacles[number];
        RememberedObstacle& is = now.obstacles[number];
        if (geometry::identicalRects(was.rect, is.rect)) {
            is.keyHash = was.keyHash;
            is.hashed = was.hashed;
            continue;
        }
        changed.push_back(was.rect);
        changed.push_back(is.rect);
    }
    return changed;
}

// Whether the obstacle index could find a different set in `window` for one
// of these rectangles: it finds a rectangle that is not entirely to one side
// of the window, and never one that is not finite.
bool anyInWindow(std::span<const Rect> rects, const Rect& window) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& rect) {
        return geometry::isFiniteRect(rect) && !(rect.right() < window.left || rect.left > window.right() ||
                                                 rect.bottom() < window.top || rect.top > window.bottom());
    });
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

// Places edges among the obstacles: the spatial index, the obstacle numbers
// of the nodes and the key hashes are made when the first edge needs them,
// so a pass that keeps every edge makes none of them.
class ObstaclePlacer {
public:
    explicit ObstaclePlacer(ObstacleMemory& seen) : seen_(seen) {}

    void place(Edge& edge, const Rect& window) {
        prepare();
        std::unordered_set<std::size_t> own;
        addOwnObstacles(*edge.start, own);
        addOwnObstacles(*edge.end, own);
        std::vector<std::size_t> numbers = grid_->touching(window);
        std::erase_if(numbers, [&](std::size_t number) { return own.contains(number); });
        edge.routeObstacles.clear();
        for (const std::size_t number : numbers) {
            edge.routeObstacles.push_back(rects_[number]);
            hashOf(number);
        }
        edge.obstacleKey = detail::obstacleSignature(numbers, hashes_);
        edge.routeObstacleNumbers = std::move(numbers);
        edge.routeObstacleWindow = window;
    }

private:
    void prepare() {
        if (grid_) return;
        rects_.reserve(seen_.obstacles.size());
        hashes_.reserve(seen_.obstacles.size());
        for (std::size_t number = 0; number < seen_.obstacles.size(); ++number) {
            const RememberedObstacle& obstacle = seen_.obstacles[number];
            numberOf_.emplace(obstacle.node, number);
            rects_.push_back(obstacle.rect);
            hashes_.push_back(obstacle.keyHash);
        }
        grid_.emplace(rects_);
    }

    void hashOf(std::size_t number) {
        RememberedObstacle& obstacle = seen_.obstacles[number];
        if (obstacle.hashed) return;
        obstacle.keyHash = detail::obstacleKeyHash(obstacle.rect);
        obstacle.hashed = true;
        hashes_[number] = obstacle.keyHash;
    }

    // The obstacles that are the end node, inside it or around it.
    void addOwnObstacles(Node& end, std::unordered_set<std::size_t>& own) const {
        const auto note = [&](const Node* node) {
            if (const auto found = numberOf_.find(node); found != numberOf_.end()) own.insert(found->second);
        };
        end.walk([&](const std::shared_ptr<Node>& node) { note(node.get()); });
        for (const Node* ancestor = end.parent(); ancestor != nullptr; ancestor = ancestor->parent()) note(ancestor);
    }

    ObstacleMemory& seen_;
    std::vector<Rect> rects_;
    std::vector<std::uint32_t> hashes_;  // by number; valid where the obstacle is hashed
    std::unordered_map<const Node*, std::size_t> numberOf_;
    std::optional<detail::ObstacleGrid> grid_;
};

void clearObstacles(Edge& edge) {
    edge.routeObstacles.clear();
    edge.routeObstacleNumbers.clear();
    edge.routeObstacleWindow.reset();
    edge.obstacleKey.clear();
}

}  // namespace

void updateEdgeObstacles(const std::vector<std::shared_ptr<Node>>& nodes, ObstacleMemory& memory) {
    std::vector<Edge*> orthogonal;
    for (const std::shared_ptr<Node>& node : nodes) {
        auto* edge = dynamic_cast<Edge*>(node.get());
        if (edge == nullptr) continue;
        if (edge->kind == EdgeKind::orthogonal) {
            orthogonal.push_back(edge);
            continue;
        }
        clearObstacles(*edge);
    }
    // Emptied first, so that a pass that throws leaves nothing to compare
    // the next one with.
    const ObstacleMemory before = std::exchange(memory, {});
    ObstacleMemory seen = observe(nodes);
    const bool comparable = sameShape(before, seen);
    const std::vector<Rect> changed = comparable ? changedRects(before, seen) : std::vector<Rect>{};
    ObstaclePlacer placer(seen);
    for (Edge* edge : orthogonal) {
        const Rect window = searchWindow(*edge);
        const bool keeps = comparable && edge->routeObstacleWindow &&
                           geometry::identicalRects(*edge->routeObstacleWindow, window) &&
                           !anyInWindow(changed, window);
        if (!keeps) placer.place(*edge, window);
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
