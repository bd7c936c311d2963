#pragma once

#include "quorvel_core/scene/geometry.hpp"

#include <span>

// Rectangle operations of the routers. Rectangles of zero or negative size
// go through the same formulas and fail nothing; shrinking one of negative
// size makes it larger.
namespace quorvel::scene::routing::detail {

// The rectangle grown by `margin` on every side.
Rect expandRect(const Rect& rect, double margin);

// True when the open interiors of the two rectangles share a point.
bool rectsOverlap(const Rect& a, const Rect& b);

// The squared distance from the rectangle's centre to (x, y).
double rectCenterDistance(const Rect& rect, double x, double y);

// A card's own rectangle shrunk by a quarter of its size, at most 10 units per
// side: a route may run along the border band of its own cards without
// counting as crossing them.
Rect grazeRect(const Rect& rect);

// An obstacle shrunk by a third of its size, at most 22 units per side.
// Obstacles come inflated by 14 units, so for a card of 38 units or more this
// is the card itself shrunk by 8.
Rect obstacleDecideRect(const Rect& rect);

// True when the point lies strictly inside one of the rectangles.
bool pointInsideAnyRect(Point point, std::span<const Rect> rects);

// True when left, top, width, height, right and bottom are all finite.
bool isFiniteRect(const Rect& rect);

}  // namespace quorvel::scene::routing::detail
