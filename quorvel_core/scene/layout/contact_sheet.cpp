#include "quorvel_core/scene/layout/contact_sheet.hpp"

#include "quorvel_core/scene/layout/group_items.hpp"
#include "quorvel_core/scene/layout/group_title.hpp"
#include "quorvel_core/scene/model/group_node.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::scene::layout {

using geometry::Point;

namespace {

// World units: the title strip at a sheet's top, and the margin around and between cells.
constexpr double kSheetMargin = 8;
// World units: cells this small or smaller are not worth arranging.
constexpr double kMinCellSize = 4;

bool isUsableExtent(double extent) { return std::isfinite(extent) && extent > 0; }

void arrangeSheet(GroupNode& group, WorldOrigins& origins) {
    const std::vector<std::shared_ptr<Node>> items = arrangedItems(group);
    if (items.empty()) return;
    const double innerWidth = group.width - 2 * kSheetMargin;
    const double innerHeight = group.height - kGroupTitleStrip - 2 * kSheetMargin;
    // A sheet of infinite or NaN size has no cells to speak of.
    if (!isUsableExtent(innerWidth) || !isUsableExtent(innerHeight)) return;

    const auto count = static_cast<double>(items.size());
    // Bounded while still a real number, so the conversion cannot overflow.
    const double columns = std::clamp(std::floor(std::sqrt(count * innerWidth / innerHeight) + 0.5), 1.0, count);
    const double rows = std::ceil(count / columns);
    const double cellWidth = (innerWidth - (columns - 1) * kSheetMargin) / columns;
    const double cellHeight = (innerHeight - (rows - 1) * kSheetMargin) / rows;
    if (cellWidth <= kMinCellSize || cellHeight <= kMinCellSize) return;

    const Point origin = origins.of(group);
    const double groupX = origin.x;
    const double groupY = origin.y;
    const auto columnCount = static_cast<std::size_t>(columns);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto column = static_cast<double>(i % columnCount);
        const auto row = static_cast<double>(i / columnCount);
        Node& item = *items[i];
        placeAtWorld(item, groupX + kSheetMargin + column * (cellWidth + kSheetMargin),
                     groupY + kGroupTitleStrip + kSheetMargin + row * (cellHeight + kSheetMargin), groupX, groupY);
        item.width = cellWidth;
        item.height = cellHeight;
    }
}

}  // namespace

void layoutContactSheets(const std::vector<std::shared_ptr<Node>>& nodes) {
    WorldOrigins origins;
    for (const std::shared_ptr<Node>& node : nodes) {
        auto* group = nodeAs<GroupNode>(node.get());
        if (group != nullptr && group->contactSheet) arrangeSheet(*group, origins);
    }
}

}  // namespace quorvel::scene::layout
