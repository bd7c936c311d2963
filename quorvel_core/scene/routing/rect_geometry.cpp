/*
 * Shrinks rectangles by a share of their size with a fixed cap per side, in two strengths, and
 * joins rectangle lists.
 */
#include "quorvel_core/scene/routing/rect_geometry.hpp"

#include <algorithm>

namespace quorvel::scene::routing::detail {

namespace {

constexpr double kGrazeShare = 0.25;
constexpr double kGrazeInsetMax = 10;  // world units
constexpr double kDecideShare = 1.0 / 3.0;
constexpr double kDecideInsetMax = 22;  // world units

geometry::Rect shrink(const geometry::Rect& rect, double share, double insetMax) {
    // With a share of 0.25 and a cap of 10, a width of 100 loses 10 per side and leaves 80, while
    // a width of 20 loses 5 and leaves 10. Both shares are below one half, so a positive size
    // stays positive.
    const double ix = std::min(rect.width * share, insetMax);
    const double iy = std::min(rect.height * share, insetMax);
    return {rect.left + ix, rect.top + iy, rect.width - 2 * ix, rect.height - 2 * iy};
}

}  // namespace

geometry::Rect grazeRect(const geometry::Rect& rect) { return shrink(rect, kGrazeShare, kGrazeInsetMax); }

geometry::Rect obstacleDecideRect(const geometry::Rect& rect) { return shrink(rect, kDecideShare, kDecideInsetMax); }

std::vector<geometry::Rect> joinedRects(std::span<const geometry::Rect> first, std::span<const geometry::Rect> second) {
    std::vector<geometry::Rect> rects;
    rects.reserve(first.size() + second.size());
    rects.insert(rects.end(), first.begin(), first.end());
    rects.insert(rects.end(), second.begin(), second.end());
    return rects;
}

}  // namespace quorvel::scene::routing::detail
