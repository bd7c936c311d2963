#include "quorvel_core/scene/routing/rect_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::scene::routing::detail {

namespace {

constexpr double kGrazeShare = 0.25;
constexpr double kGrazeInsetMax = 10;  // world units
constexpr double kDecideShare = 1.0 / 3.0;
constexpr double kDecideInsetMax = 22;  // world units

Rect shrink(const Rect& rect, double share, double insetMax) {
    const double ix = std::min(rect.width * share, insetMax);
    const double iy = std::min(rect.height * share, insetMax);
    return {rect.left + ix, rect.top + iy, rect.width - 2 * ix, rect.height - 2 * iy};
}

}  // namespace

Rect expandRect(const Rect& rect, double margin) {
    return {rect.left - margin, rect.top - margin, rect.width + 2 * margin, rect.height + 2 * margin};
}

bool rectsOverlap(const Rect& a, const Rect& b) {
    return a.left < b.right() && a.right() > b.left && a.top < b.bottom() && a.bottom() > b.top;
}

double rectCenterDistance(const Rect& rect, double x, double y) {
    const double dx = rect.left + rect.width / 2 - x;
    const double dy = rect.top + rect.height / 2 - y;
    return dx * dx + dy * dy;
}

Rect grazeRect(const Rect& rect) { return shrink(rect, kGrazeShare, kGrazeInsetMax); }

Rect obstacleDecideRect(const Rect& rect) { return shrink(rect, kDecideShare, kDecideInsetMax); }

bool pointInsideAnyRect(Point point, std::span<const Rect> rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
        return r.left < point.x && point.x < r.right() && r.top < point.y && point.y < r.bottom();
    });
}

bool isFiniteRect(const Rect& rect) {
    return std::isfinite(rect.left) && std::isfinite(rect.top) && std::isfinite(rect.width) &&
           std::isfinite(rect.height) && std::isfinite(rect.right()) && std::isfinite(rect.bottom());
}

}  // namespace quorvel::scene::routing::detail
