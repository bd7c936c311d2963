#pragma once

#include "quorvel_core/scene/model/typed_node.hpp"

#include <cstddef>

namespace quorvel::scene::layout {

// The vertical measures of a card, in world units, measured from the card's
// top. A compact card (in a parent's row slot) is drawn smaller than a full one.
struct CardMetrics {
    double headerHeight;
    double headerMidY;   // where the header's text and the header ports sit
    double firstRowTop;  // top of the first row below the header
    int valueRowHeight;
    double collapsedHeight;
};

inline constexpr CardMetrics kFullCardMetrics{.headerHeight = 28,
                                              .headerMidY = 14,
                                              .firstRowTop = 32,
                                              .valueRowHeight = 22,
                                              .collapsedHeight = 30};
inline constexpr CardMetrics kCompactCardMetrics{.headerHeight = 20,
                                                 .headerMidY = 10,
                                                 .firstRowTop = 24,
                                                 .valueRowHeight = 18,
                                                 .collapsedHeight = 22};

// World units: a slot caption or a "label" field row; compact cards show none.
inline constexpr int kCaptionRowHeight = 22;
// World units: the space below a card's last row.
inline constexpr double kSpaceBelowRows = 10;
// World units: a slot's children start this far from the card's left edge.
inline constexpr double kSlotLeft = 14;

// World units of a "data-table" card: a head of 52, rows of 20 for at most
// 6 rows, then 16 below when rows are left out and 6 otherwise.
inline constexpr double kTableHeadHeight = 52;
inline constexpr double kTableRowHeight = 20;
inline constexpr std::size_t kTableMaxShownRows = 6;
inline constexpr double kTableFootWithMore = 16;
inline constexpr double kTableFoot = 6;

inline const CardMetrics& metricsOf(const TypedNode& card) {
    return card.compact ? kCompactCardMetrics : kFullCardMetrics;
}

}  // namespace quorvel::scene::layout
