/*
 * Reroutes a route that crosses blocked rectangles, in stages. avoidObstacles returns the cleaned
 * route when nothing is hit; otherwise it tries the part between the stubs by calling itself
 * without stubs, then the grid search, then repeated local detours. Hits and scores are judged on
 * the decide rectangles, while detours are laid around the full ones, so the two lists must keep
 * the same order and length.
 */
#include "quorvel_core/scene/routing/obstacle_avoidance.hpp"

#include "quorvel_core/scene/routing/graph_route.hpp"
#include "quorvel_core/scene/routing/rect_geometry.hpp"
#include "quorvel_core/scene/routing/route_costs.hpp"
#include "quorvel_core/scene/routing/route_hits.hpp"
#include "quorvel_core/scene/routing/route_penalty.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

namespace quorvel::scene::routing::detail {

using geometry::Point;
using geometry::Rect;

namespace {

// A detour around one obstacle can run into another and back again; the limit makes the rounds
// end.
constexpr int kMaxDetourRounds = 10;

// Gives one rectangle per obstacle in the same order, which detourRounds relies on when it uses a
// hit's index in both lists.
std::vector<Rect> decideRectsOf(std::span<const Rect> obstacles) {
    std::vector<Rect> decide;
    decide.reserve(obstacles.size());
    std::transform(obstacles.begin(), obstacles.end(), std::back_inserter(decide), obstacleDecideRect);
    return decide;
}

bool crossesAny(std::span<const Point> route, std::span<const Rect> rects) {
    return firstRouteHit(route, rects).has_value();
}

// The route with the points p and q of segment `segment` joined through the
// two given points instead of directly.
Route withBypass(std::span<const Point> route, std::size_t segment, Point viaP, Point viaQ) {
    // Copies up to and including p; the rest goes on from q. For points A B C D and segment 1 the
    // result before cleaning is A B viaP viaQ C D.
    Route candidate(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(segment) + 1);
    candidate.push_back(viaP);
    candidate.push_back(viaQ);
    candidate.insert(candidate.end(), route.begin() + static_cast<std::ptrdiff_t>(segment) + 1, route.end());
    return simplifyOrthogonal(candidate);
}

// Reroutes the part between the stubs on its own when the stubs are clear.
std::optional<Route> avoidBetweenStubs(std::span<const Point> route, std::span<const Rect> obstacles,
                                       std::span<const Rect> ownRects, const Stubs& stubs,
                                       std::span<const Rect> decide, std::span<const Rect> walls) {
    if (route.size() <= 3) return std::nullopt;
    // The test uses `stubs`, but the split below is at the route's second and next-to-last points,
    // so the two have to agree.
    if (segmentRouteHit(route.front(), stubs.start, decide) || segmentRouteHit(stubs.end, route.back(), decide)) {
        return std::nullopt;
    }
    // Passing no stubs stops the recursion after one level. The inner route may come back still
    // crossing something.
    const Route inner = avoidObstacles(route.subspan(1, route.size() - 2), obstacles, ownRects, std::nullopt, walls);
    Route joined{route.front()};
    joined.insert(joined.end(), inner.begin(), inner.end());
    joined.push_back(route.back());
    return simplifyOrthogonal(joined);
}

Route detourRounds(Route current, std::span<const Rect> obstacles, std::span<const Rect> ownRects,
                   std::span<const Rect> decide) {
    for (int round = 0; round < kMaxDetourRounds; ++round) {
        const std::optional<RouteHit> hit = firstRouteHit(current, decide);
        if (!hit) break;
        // The hit was found in `decide`, but the same index picks the full rectangle, whose
        // borders set how far out the detour runs.
        const std::optional<Route> detour = detourRoute(current, hit->segment, obstacles[hit->rect], decide, ownRects);
        // An unchanged route would give the same hit and the same detour in each later round.
        if (!detour || sameRoute(current, *detour)) break;
        current = *detour;
    }
    return current;
}

}  // namespace

Route avoidObstacles(std::span<const Point> route, std::span<const Rect> obstacles, std::span<const Rect> ownRects,
                     std::optional<Stubs> stubs, std::span<const Rect> walls) {
    const Route base = simplifyOrthogonal(route);
    if (obstacles.empty() && walls.empty()) return base;
    const std::vector<Rect> blocking = joinedRects(obstacles, walls);
    const std::vector<Rect> decide = decideRectsOf(blocking);
    if (!crossesAny(base, decide)) return base;
    if (stubs) {
        // Takes the route as given, not `base`, because cleaning could remove the points that mark
        // the stubs. A result here is final and isn't scored against the later stages.
        if (std::optional<Route> kept = avoidBetweenStubs(route, obstacles, ownRects, *stubs, decide, walls)) {
            return *kept;
        }
    }
    Route current = base;
    if (const std::optional<Route> graph = graphRoute(base, obstacles, ownRects, walls)) {
        // The grid route has to score strictly lower than the cleaned route. If it does but still
        // crosses something, it becomes the starting point for the detours.
        if (routePenalty(*graph, decide, ownRects) < routePenalty(base, decide, ownRects)) {
            if (!crossesAny(*graph, decide)) return *graph;
            current = *graph;
        }
    }
    // Walls are in `blocking` too, so a hit on a wall finds its rectangle by the same index.
    return detourRounds(std::move(current), blocking, ownRects, decide);
}

// `segment` + 1 must be a valid index into the route. The whole segment is moved, not just the
// stretch beside the obstacle: with a top of 100, a segment from (0,120) to (300,120) goes by
// (0,84) and (300,84) when it passes above.
std::optional<Route> detourRoute(std::span<const Point> route, std::size_t segment, const Rect& obstacle,
                                 std::span<const Rect> decideRects, std::span<const Rect> ownRects) {
    const Point p = route[segment];
    const Point q = route[segment + 1];
    Route first;
    Route second;
    if (isHorizontalSegment(p, q)) {
        const double above = obstacle.top - kRouteClearance;
        const double below = obstacle.bottom() + kRouteClearance;
        first = withBypass(route, segment, {p.x, above}, {q.x, above});
        second = withBypass(route, segment, {p.x, below}, {q.x, below});
    } else if (isVerticalSegment(p, q)) {
        const double leftOf = obstacle.left - kRouteClearance;
        const double rightOf = obstacle.right() + kRouteClearance;
        first = withBypass(route, segment, {leftOf, p.y}, {leftOf, q.y});
        second = withBypass(route, segment, {rightOf, p.y}, {rightOf, q.y});
    } else {
        return std::nullopt;
    }
    // Strictly lower, so a tie goes above a horizontal segment's obstacle, or left of a vertical
    // one's.
    const bool secondBetter = routePenalty(second, decideRects, ownRects) < routePenalty(first, decideRects, ownRects);
    return secondBetter ? second : first;
}

}  // namespace quorvel::scene::routing::detail
