#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"

#include <cstddef>
#include <optional>
#include <span>

// Whether routes cross rectangles. Only the open interior counts: a segment
// on a border line, or one that ends exactly on a border, does not hit, and a
// diagonal segment never hits (routes here are axis-parallel).
namespace quorvel::scene::routing::detail {

bool segmentHitsRect(geometry::Point a, geometry::Point b, const geometry::Rect& rect);

// True when the segment hits some rectangle of the list.
bool segmentRouteHit(geometry::Point a, geometry::Point b, std::span<const geometry::Rect> rects);

// The first crossing: segment `segment` (from route[segment] to
// route[segment + 1]) hits rects[rect].
struct RouteHit {
    std::size_t segment = 0;
    std::size_t rect = 0;
};

// Walks the segments in order and, for each, the rectangles in list order.
std::optional<RouteHit> firstRouteHit(std::span<const geometry::Point> route, std::span<const geometry::Rect> rects);

// True when a horizontal segment runs within 4 units of the rectangle's top or
// bottom line, or a vertical one within 4 units of its left or right line,
// over a stretch of the rectangle's extent.
bool alongBorder(geometry::Point a, geometry::Point b, const geometry::Rect& rect);

}  // namespace quorvel::scene::routing::detail
