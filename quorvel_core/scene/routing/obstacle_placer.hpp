#pragma once

#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/obstacle_memory.hpp"
#include "quorvel_core/scene/routing/obstacle_grid.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <unordered_map>

namespace quorvel::scene::routing::detail {

// Gives orthogonal edges their obstacles among those one obstacle pass sees
// (`seen`, which it fills with the key hashes it computes): routeObstacles,
// routeObstacleNumbers, routeObstacleWindow and obstacleKey, as
// updateEdgeObstacles describes them. The spatial index and the numbers of
// the nodes are made when the first edge is placed whole, so a pass that
// only brings edges up to date makes neither.
class ObstaclePlacer {
public:
    explicit ObstaclePlacer(ObstacleMemory& seen) : seen_(seen) {}

    // Every obstacle the index finds in `window` except the edge's own ends,
    // what they contain and what contains them.
    void place(Edge& edge, const geometry::Rect& window);

    // The same result as place() for an edge placed before in the same
    // window, in a scene of the same shape whose obstacles differ only in
    // the rectangles of `changed` (ascending numbers): only those are looked
    // at again.
    void update(Edge& edge, std::span<const std::size_t> changed);

private:
    void prepare();
    bool isOwn(std::size_t number, const Edge& edge) const;
    void setObstacles(Edge& edge, std::vector<std::size_t> numbers);

    ObstacleMemory& seen_;
    std::unordered_map<const Node*, std::size_t> numberOf_;
    std::optional<ObstacleGrid> grid_;
};

}  // namespace quorvel::scene::routing::detail
