/*
 * Grows, measures and compares rectangles by plain arithmetic on their edges. The overlap and
 * inside tests use strict comparisons, so a shared border does not count there, while the touch
 * test accepts it.
 */
#include "quorvel_core/geometry/rect_math.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace quorvel::geometry {

Rect expandRect(const Rect& rect, double margin) {
    return {rect.left - margin, rect.top - margin, rect.width + 2 * margin, rect.height + 2 * margin};
}

bool rectsOverlap(const Rect& a, const Rect& b) {
    return a.left < b.right() && a.right() > b.left && a.top < b.bottom() && a.bottom() > b.top;
}

bool rectsTouch(const Rect& a, const Rect& b) {
    // Comparisons with NaN are false, so the negated form turns true for them; four positive
    // comparisons would give false.
    return !(a.right() < b.left || a.left > b.right() || a.bottom() < b.top || a.top > b.bottom());
}

double rectCenterDistance(const Rect& rect, double x, double y) {
    const double dx = rect.left + rect.width / 2 - x;
    const double dy = rect.top + rect.height / 2 - y;
    // No root is taken, so this suits ordering by nearness but is not a length: offsets of 3 and 4
    // give 25.
    return dx * dx + dy * dy;
}

bool pointInsideAnyRect(Point point, std::span<const Rect> rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
        return r.left < point.x && point.x < r.right() && r.top < point.y && point.y < r.bottom();
    });
}

bool isFiniteRect(const Rect& rect) {
    // The far edges are tested too, because finite numbers can add up to infinity, as 1e308 +
    // 1e308 does.
    return std::isfinite(rect.left) && std::isfinite(rect.top) && std::isfinite(rect.width) &&
           std::isfinite(rect.height) && std::isfinite(rect.right()) && std::isfinite(rect.bottom());
}

bool identicalRects(const Rect& a, const Rect& b) {
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    return bits(a.left) == bits(b.left) && bits(a.top) == bits(b.top) && bits(a.width) == bits(b.width) &&
           bits(a.height) == bits(b.height);
}

}  // namespace quorvel::geometry
