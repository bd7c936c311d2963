/*
 * Builds a replacement for a route by searching a grid, and limits how many obstacles that search
 * has to look at. graphRoute cleans the route, then searches twice: once between its second and
 * next-to-last points, keeping the end segments, and once from end to end. Both searches go
 * through graphRouteBetween, which picks the obstacles that matter, adds the walls and puts the
 * exact end points back on the path found. The cheaper result by routePenalty wins.
 */
#include "quorvel_core/scene/routing/graph_route.hpp"

#include "quorvel_core/geometry/point_math.hpp"
#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/routing/graph_grid.hpp"
#include "quorvel_core/scene/routing/probe_recording.hpp"
#include "quorvel_core/scene/routing/rect_geometry.hpp"
#include "quorvel_core/scene/routing/route_hits.hpp"
#include "quorvel_core/scene/routing/route_penalty.hpp"
#include "quorvel_core/scene/routing/snap.hpp"

#include <algorithm>
#include <limits>

namespace quorvel::scene::routing::detail {

using geometry::Point;
using geometry::Rect;

namespace {

constexpr double kRegionMarginMin = 180;    // world units
constexpr double kRegionMarginMax = 640;    // world units
constexpr double kRegionMarginShare = 0.3;  // of the route's length

bool routeCrosses(std::span<const Point> route, const Rect& obstacle) {
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        if (segmentHitsRect(route[i], route[i + 1], obstacle)) return true;
    }
    return false;
}

// The route searched between its stubs, which stay as they are.
std::optional<Route> innerCandidate(const Route& route, std::span<const Rect> obstacles, std::span<const Rect> walls,
                                    std::span<const Rect> blocking) {
    const std::size_t n = route.size();
    // Four points leave at least two for the inner search; with three, both of its ends would be
    // the same point.
    if (n < 4) return std::nullopt;
    // The end segments go into the result unchanged, so a hit on either one rules this candidate
    // out.
    if (segmentRouteHit(route[0], route[1], blocking) || segmentRouteHit(route[n - 2], route[n - 1], blocking)) {
        return std::nullopt;
    }
    // The obstacle region is measured from these inner points alone, so this search may take part
    // with other obstacles than the search over the whole route.
    const std::span<const Point> inner(route.begin() + 1, route.end() - 1);
    const std::optional<Route> found = graphRouteBetween(inner.front(), inner.back(), inner, obstacles, walls);
    if (!found) return std::nullopt;
    Route joined{route.front()};
    joined.insert(joined.end(), found->begin(), found->end());
    joined.push_back(route.back());
    return simplifyOrthogonal(joined);
}

// The squared distance of the farthest near obstacle taken after the
// crossed ones (`near` sorted nearest first): any that lies farther off is
// left out however the others change. Infinity when every near one is
// taken; minus infinity when none is.
double nearCutoff(std::span<const Rect> near, std::size_t crossedCount, double centreX, double centreY) {
    // Compared before subtracting, because the unsigned difference would wrap round when more than
    // 48 are crossed. With 10 crossed, 38 places are free and the cutoff is the distance of
    // near[37].
    const std::size_t free = crossedCount < kMaxGraphObstacles ? kMaxGraphObstacles - crossedCount : 0;
    // Tested before the case of no free place, so an empty `near` gives infinity even when the
    // crossed ones fill the cap.
    if (near.size() <= free) return std::numeric_limits<double>::infinity();
    if (free == 0) return -std::numeric_limits<double>::infinity();
    return rectCenterDistance(near[free - 1], centreX, centreY);
}

}  // namespace

std::vector<Rect> relevantObstaclesForRoute(std::span<const Point> route, std::span<const Rect> obstacles) {
    if (obstacles.size() <= kMaxGraphObstacles) {
        noteEveryObstacleUsed();
        return {obstacles.begin(), obstacles.end()};
    }
    // The share is held between the two limits: a route 400 long gives 120, raised to 180; one
    // 1000 long gives 300; one 3000 long gives 900, cut to 640.
    const double margin =
        std::max(kRegionMarginMin, std::min(kRegionMarginMax, kRegionMarginShare * routeLength(route)));
    const Rect region = expandRect(routeBounds(route), margin);
    noteProbes(route);
    const double centreX = region.left + region.width / 2;
    const double centreY = region.top + region.height / 2;
    std::vector<Rect> crossed;
    std::vector<Rect> near;
    for (const Rect& obstacle : obstacles) {
        // Crossing is tested first, so a crossed obstacle is taken whatever the region and can't
        // be listed a second time as a near one.
        if (routeCrosses(route, obstacle)) {
            crossed.push_back(obstacle);
        } else if (rectsOverlap(obstacle, region)) {
            near.push_back(obstacle);
        }
    }
    // A stable sort keeps obstacles at equal distance in their input order, so the cut below gives
    // the same choice for the same input.
    std::stable_sort(near.begin(), near.end(), [&](const Rect& a, const Rect& b) {
        return rectCenterDistance(a, centreX, centreY) < rectCenterDistance(b, centreX, centreY);
    });
    // Has to run after the sort and before the lists are joined: nearCutoff reads `near` by rank
    // and needs the count of crossed obstacles alone.
    noteProbeRegion(region, {centreX, centreY}, nearCutoff(near, crossed.size(), centreX, centreY));
    crossed.insert(crossed.end(), near.begin(), near.end());
    // Cuts from the back, so the farthest near ones go first: 10 crossed and 60 near keep all 10
    // and the nearest 38. Crossed ones are dropped only when they alone exceed the cap, the last
    // in input order first.
    if (crossed.size() > kMaxGraphObstacles) crossed.resize(kMaxGraphObstacles);
    return crossed;
}

std::optional<Route> graphRouteBetween(Point p, Point q, std::span<const Point> route,
                                       std::span<const Rect> obstacles, std::span<const Rect> walls) {
    if (distance(p, q) <= kCoordTolerance) return Route{p, q};
    std::vector<Rect> relevant = relevantObstaclesForRoute(route, obstacles);
    // Added after the cap was applied, so walls can't be cut; the list may then hold more than 48.
    relevant.insert(relevant.end(), walls.begin(), walls.end());
    std::optional<Route> found = orthogonalGraphRoute(p, q, route, relevant);
    if (!found) return std::nullopt;
    // Ends that snap to one grid point give a one-point path, which would
    // lose an end: join them directly as for ends closer still.
    if (found->size() < 2) return Route{p, q};
    // The grid holds snapped coordinates; the route must meet the ends exactly.
    found->front() = p;
    // The path has at least two points here, so this can't overwrite the start set just before.
    found->back() = q;
    return simplifyOrthogonal(*found);
}

std::optional<Route> graphRoute(std::span<const Point> route, std::span<const Rect> obstacles,
                                std::span<const Rect> ownRects, std::span<const Rect> walls) {
    const Route simple = simplifyOrthogonal(route);
    if (simple.size() < 2) return std::nullopt;
    // Used for the hit test and the scores only. The searches take obstacles and walls separately,
    // because the cap applies to obstacles alone.
    const std::vector<Rect> blocking = joinedRects(obstacles, walls);
    const std::optional<Route> inner = innerCandidate(simple, obstacles, walls, blocking);
    const std::optional<Route> whole = graphRouteBetween(simple.front(), simple.back(), simple, obstacles, walls);
    if (!inner) return whole;
    if (!whole) return inner;
    // Strictly lower, so on a tie the route that keeps its end segments stays.
    const bool wholeBetter = routePenalty(*whole, blocking, ownRects) < routePenalty(*inner, blocking, ownRects);
    return wholeBetter ? whole : inner;
}

}  // namespace quorvel::scene::routing::detail
