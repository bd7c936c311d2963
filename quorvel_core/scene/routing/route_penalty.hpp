#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"

#include <span>

namespace quorvel::scene::routing::detail {

// The score by which the routers compare candidate routes; lower is better.
// Each (segment, hit rectangle) crossing costs 1,000,000; then the length
// (|dx| + |dy|), 18 per bend, the length of every run that goes against the
// overall direction from the first to the last point, and the length of every
// segment that runs along a border of an own rectangle (once per rectangle).
double routePenalty(std::span<const geometry::Point> route, std::span<const geometry::Rect> hitRects, std::span<const geometry::Rect> ownRects);

}  // namespace quorvel::scene::routing::detail
