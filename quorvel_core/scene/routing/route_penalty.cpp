/*
 * Scores a candidate route as one sum of crossings, length, bends and detours. Crossings are
 * counted against one list of rectangles and border runs against another, so the caller decides
 * which cards matter for which cost.
 */
#include "quorvel_core/scene/routing/route_penalty.hpp"

#include "quorvel_core/scene/routing/probe_recording.hpp"
#include "quorvel_core/scene/routing/route_costs.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"
#include "quorvel_core/scene/routing/route_hits.hpp"

#include <cmath>

namespace quorvel::scene::routing::detail {

using geometry::Point;
using geometry::Rect;

namespace {

// Gives 0 for NaN as well as for zero, which switches off the backward charge on that axis.
int sign(double value) { return (value > 0) - (value < 0); }

std::size_t countHits(std::span<const Point> route, std::span<const Rect> rects) {
    // These tests call segmentHitsRect directly, which records nothing, so the route is noted
    // here.
    noteProbes(route);
    std::size_t hits = 0;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        for (const Rect& rect : rects) hits += segmentHitsRect(route[i], route[i + 1], rect) ? 1 : 0;
    }
    return hits;
}

// Runs against the overall direction, and runs along the own cards' borders.
double detourCost(std::span<const Point> route, std::span<const Rect> ownRects) {
    // Guards front() and back() below, which need a point.
    if (route.size() < 2) return 0;
    const int sx = sign(route.back().x - route.front().x);
    const int sy = sign(route.back().y - route.front().y);
    double cost = 0;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const double dx = route[i + 1].x - route[i].x;
        const double dy = route[i + 1].y - route[i].y;
        // This comes on top of the plain length, so backward runs count twice: (0,0), (120,0),
        // (120,50), (100,50) costs 190 for length, 36 for two bends and 20 for the run back, 246
        // without any rectangles.
        if (sx != 0 && dx * sx < 0) cost += std::abs(dx);
        if (sy != 0 && dy * sy < 0) cost += std::abs(dy);
        for (const Rect& own : ownRects) {
            if (alongBorder(route[i], route[i + 1], own)) cost += std::abs(dx) + std::abs(dy);
        }
    }
    return cost;
}

}  // namespace

double routePenalty(std::span<const Point> route, std::span<const Rect> hitRects, std::span<const Rect> ownRects) {
    // One crossing outweighs a million units of the other costs together, so short detours around
    // a card win.
    return static_cast<double>(countHits(route, hitRects)) * kHitCost + routeLength(route) + bends(route) * kBendCost +
           detourCost(route, ownRects);
}

}  // namespace quorvel::scene::routing::detail
