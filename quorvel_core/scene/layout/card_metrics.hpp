#pragma once

#include "quorvel_core/scene/typed_node.hpp"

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

inline const CardMetrics& metricsOf(const TypedNode& card) {
    return card.compact ? kCompactCardMetrics : kFullCardMetrics;
}

}  // namespace quorvel::scene::layout
