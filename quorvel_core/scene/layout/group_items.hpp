#pragma once

#include "quorvel_core/scene/group_node.hpp"
#include "quorvel_core/scene/node.hpp"

#include <memory>
#include <vector>

namespace quorvel::scene::layout {

// The children a group arrangement moves: every child except edges, in
// child order.
std::vector<std::shared_ptr<Node>> arrangedItems(const GroupNode& group);

// Moves a child of `group` to a world position, stored relative to the
// group (its parent); `groupX` and `groupY` are the group's world position.
void placeAtWorld(Node& item, double worldX, double worldY, double groupX, double groupY);

}  // namespace quorvel::scene::layout
