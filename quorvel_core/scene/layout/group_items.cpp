/*
 * Supplies what group arrangements share: the list of movable children, remembered world origins
 * and the conversion from world to parent-relative positions.
 */
#include "quorvel_core/scene/layout/group_items.hpp"

#include "quorvel_core/scene/model/edge.hpp"

namespace quorvel::scene::layout {

using geometry::Point;

std::vector<std::shared_ptr<Node>> arrangedItems(const GroupNode& group) {
    std::vector<std::shared_ptr<Node>> items;
    for (const std::shared_ptr<Node>& child : group.children()) {
        if (nodeAs<Edge>(child.get()) == nullptr) items.push_back(child);
    }
    return items;
}

Point WorldOrigins::of(const Node& node) {
    std::vector<const Node*> unknown;  // from the node up to the first known ancestor
    Point origin;
    for (const Node* at = &node; at != nullptr; at = at->parent()) {
        if (const auto found = known_.find(at); found != known_.end()) {
            origin = found->second;
            break;
        }
        unknown.push_back(at);
    }
    // Runs from the topmost unknown node down, because each origin builds on its parent's. Below
    // an ancestor known at (100, 50), a node at (10, 5) is stored as (110, 55), and the steps
    // between are remembered too.
    for (auto at = unknown.rbegin(); at != unknown.rend(); ++at) {
        origin = Point{origin.x + (*at)->x, origin.y + (*at)->y};
        known_.emplace(*at, origin);
    }
    return origin;
}

void placeAtWorld(Node& item, double worldX, double worldY, double groupX, double groupY) {
    item.x = worldX - groupX;
    item.y = worldY - groupY;
}

}  // namespace quorvel::scene::layout
