#pragma once

#include "quorvel_core/geometry/rect.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace quorvel::scene {

class Node;

// What a scene's last obstacle pass saw (routing::updateEdgeObstacles): the
// tree's shape, every node with its parent in walk order, and the obstacles
// by their number: the node, its rectangle as routing sees it, and the hash
// of that rectangle's key where one was needed. The next pass compares the
// scene with it to find the obstacles that changed, and places anew only the
// edges they could reach. Plain data; the scene keeps it between layouts and
// nothing else reads it.
struct ObstacleMemory {
    std::vector<std::pair<const Node*, const Node*>> tree;
    std::vector<const Node*> nodes;
    std::vector<geometry::Rect> rects;
    std::vector<std::uint32_t> keyHashes;
    std::vector<bool> hashed;
};

}  // namespace quorvel::scene
