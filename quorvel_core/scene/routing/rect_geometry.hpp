#pragma once

#include "quorvel_core/geometry/rect.hpp"

#include <span>
#include <vector>

// The shrunk rectangles with which the routers decide whether a route
// crosses a card. Shrinking a rectangle of negative size makes it larger.
namespace quorvel::scene::routing::detail {

// A card's own rectangle shrunk by a quarter of its size, at most 10 units per
// side: a route may run along the border band of its own cards without
// counting as crossing them.
geometry::Rect grazeRect(const geometry::Rect& rect);

// An obstacle shrunk by a third of its size, at most 22 units per side.
// Obstacles come inflated by 14 units, so for a card of 38 units or more this
// is the card itself shrunk by 8.
geometry::Rect obstacleDecideRect(const geometry::Rect& rect);

// The rectangles of `first` followed by those of `second`.
std::vector<geometry::Rect> joinedRects(std::span<const geometry::Rect> first, std::span<const geometry::Rect> second);

}  // namespace quorvel::scene::routing::detail
