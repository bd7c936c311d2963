#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/model/node.hpp"

#include <memory>
#include <unordered_map>
#include <vector>

namespace quorvel::scene::layout {

// The children a group arrangement moves: every child except edges, in
// child order.
std::vector<std::shared_ptr<Node>> arrangedItems(const GroupNode& group);

// World positions of the groups one arrangement pass visits, remembered so
// that each step down a chain of nested groups costs one addition instead
// of a walk to the root. An answer stays right while no ancestor of the
// node moves: a pass visits the groups in tree order and moves only the
// children of the group it visits, so every group it asks about has
// ancestors that have already settled. One instance per pass.
class WorldOrigins {
public:
    geometry::Point of(const Node& node);

private:
    std::unordered_map<const Node*, geometry::Point> known_;
};

// Moves a child of `group` to a world position, stored relative to the
// group (its parent); `groupX` and `groupY` are the group's world position.
void placeAtWorld(Node& item, double worldX, double worldY, double groupX, double groupY);

}  // namespace quorvel::scene::layout
