#include "quorvel_core/scene/layout/group_items.hpp"

#include "quorvel_core/scene/edge.hpp"

namespace quorvel::scene::layout {

std::vector<std::shared_ptr<Node>> arrangedItems(const GroupNode& group) {
    std::vector<std::shared_ptr<Node>> items;
    for (const std::shared_ptr<Node>& child : group.children()) {
        if (dynamic_cast<const Edge*>(child.get()) == nullptr) items.push_back(child);
    }
    return items;
}

void placeAtWorld(Node& item, double worldX, double worldY, double groupX, double groupY) {
    item.x = worldX - groupX;
    item.y = worldY - groupY;
}

}  // namespace quorvel::scene::layout
