#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"

#include <span>

// Rectangle operations. Rectangles of zero or negative size go through the
// same formulas and fail nothing.
namespace quorvel::geometry {

// The rectangle grown by `margin` on every side.
Rect expandRect(const Rect& rect, double margin);

// True when the open interiors of the two rectangles share a point.
bool rectsOverlap(const Rect& a, const Rect& b);

// True unless one rectangle lies entirely to one side of the other: borders
// that meet count as touching. A NaN leaves nothing to one side, so it
// touches.
bool rectsTouch(const Rect& a, const Rect& b);

// The squared distance from the rectangle's centre to (x, y).
double rectCenterDistance(const Rect& rect, double x, double y);

// True when the point lies strictly inside one of the rectangles.
bool pointInsideAnyRect(Point point, std::span<const Rect> rects);

// True when left, top, width, height, right and bottom are all finite.
bool isFiniteRect(const Rect& rect);

// True when the two rectangles hold the same four doubles bit for bit: 0 and
// -0 differ, and so do NaNs of other payloads, as they may in what is
// computed or written from them.
bool identicalRects(const Rect& a, const Rect& b);

}  // namespace quorvel::geometry
