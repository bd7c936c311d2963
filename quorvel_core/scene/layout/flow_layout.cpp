#include "quorvel_core/scene/layout/flow_layout.hpp"

#include "quorvel_core/scene/layout/group_items.hpp"
#include "quorvel_core/scene/layout/group_title.hpp"
#include "quorvel_core/scene/model/group_node.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::scene::layout {

using geometry::Point;

namespace {

// World units: an inner extent this small or smaller is not stretched into.
constexpr double kMinStretch = 4;

struct PlacedItem {
    Node* node;
    double worldX;
    double worldY;
};

// A strict order on coordinates that stays one when a position is NaN
// (reachable from infinite positions): NaN sorts after every number.
bool coordinateBefore(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

bool itemBefore(double mainA, double crossA, double mainB, double crossB) {
    if (coordinateBefore(mainA, mainB)) return true;
    if (coordinateBefore(mainB, mainA)) return false;
    return coordinateBefore(crossA, crossB);
}

// The items in flow order: by the main coordinate, then the cross one; the
// sort is stable, so items at the same place keep their child order.
std::vector<PlacedItem> flowOrder(const GroupNode& group, const Point& origin, bool column) {
    std::vector<PlacedItem> items;
    for (const std::shared_ptr<Node>& item : arrangedItems(group)) {
        items.push_back(PlacedItem{item.get(), origin.x + item->x, origin.y + item->y});
    }
    std::stable_sort(items.begin(), items.end(), [column](const PlacedItem& a, const PlacedItem& b) {
        return column ? itemBefore(a.worldY, a.worldX, b.worldY, b.worldX)
                      : itemBefore(a.worldX, a.worldY, b.worldX, b.worldY);
    });
    return items;
}

void arrangeFlow(GroupNode& group, const Point& origin, bool column) {
    const std::vector<PlacedItem> items = flowOrder(group, origin, column);
    if (items.empty()) return;
    const double title = group.preset ? 0 : kGroupTitleStrip;
    const double innerWidth = group.width - 2 * group.pad;
    const double innerHeight = group.height - title - 2 * group.pad;
    const double groupX = origin.x;
    const double groupY = origin.y;
    double along = column ? groupY + title + group.pad : groupX + group.pad;
    for (const PlacedItem& placed : items) {
        Node& item = *placed.node;
        if (column) {
            placeAtWorld(item, groupX + group.pad, along, groupX, groupY);
            if (item.hAttach == "both" && innerWidth > kMinStretch) item.width = innerWidth;
            along += item.height + group.gap;
        } else {
            placeAtWorld(item, along, groupY + title + group.pad, groupX, groupY);
            if (item.vAttach == "both" && innerHeight > kMinStretch) item.height = innerHeight;
            along += item.width + group.gap;
        }
    }
}

}  // namespace

void layoutFlows(const std::vector<std::shared_ptr<Node>>& nodes) {
    WorldOrigins origins;
    for (const std::shared_ptr<Node>& node : nodes) {
        auto* group = nodeAs<GroupNode>(node.get());
        if (group == nullptr || (group->layout != "column" && group->layout != "row")) continue;
        arrangeFlow(*group, origins.of(*group), group->layout == "column");
    }
}

}  // namespace quorvel::scene::layout
