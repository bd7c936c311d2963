#include "quorvel_core/scene/routing/orthogonal_route.hpp"

#include "quorvel_core/geometry/point_math.hpp"
#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/routing/obstacle_avoidance.hpp"
#include "quorvel_core/scene/routing/rect_geometry.hpp"
#include "quorvel_core/scene/routing/route_costs.hpp"
#include "quorvel_core/scene/routing/route_hits.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <numeric>

namespace quorvel::scene::routing {

using geometry::Point;
using geometry::Rect;

namespace {

using geometry::Axis;
using detail::Middle;
using detail::RouteEnds;

constexpr double kStubMin = 24;          // world units
constexpr double kStubMax = 80;          // world units
constexpr double kStubShare = 0.22;      // of the distance between the anchors
constexpr double kNearStartRun = 48;     // world units out from the start anchor
constexpr double kAlignedTolerance = 8;  // world units between the anchors' positions

// Coordinates along the axis on which both anchors exit and across it, so
// one set of rules serves anchors exiting sideways and anchors exiting up or
// down.
struct AxisFrame {
    bool sideways = true;

    double along(Point p) const { return sideways ? p.x : p.y; }
    double across(Point p) const { return sideways ? p.y : p.x; }
    Point at(double alongValue, double acrossValue) const {
        return sideways ? Point{alongValue, acrossValue} : Point{acrossValue, alongValue};
    }
    double acrossLow(const Rect& r) const { return sideways ? r.top : r.left; }
    double acrossHigh(const Rect& r) const { return sideways ? r.bottom() : r.right(); }
};

double component(Point p, Axis axis) { return axis == Axis::x ? p.x : p.y; }

// The path runs through the inside of one of the two own cards: past the
// band along their borders in which a route may run.
bool crossesOwnCards(std::span<const Point> path, const Rect& startRect, const Rect& endRect) {
    const Rect own[] = {detail::grazeRect(startRect), detail::grazeRect(endRect)};
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (detail::segmentRouteHit(path[i], path[i + 1], own)) return true;
    }
    return false;
}

// Everything the shape rules look at.
struct Shaping {
    RouteEnds ends;
    Point startDir;
    Point endDir;
    const Rect& startRect;
    const Rect& endRect;
    std::span<const Rect> obstacles;

    // The whole route through `middle` crosses one of the two own cards.
    bool hitsOwn(const Middle& middle) const {
        return crossesOwnCards(detail::throughMiddle(ends, middle), startRect, endRect);
    }

    std::optional<Middle> firstClear(std::initializer_list<Middle> candidates) const {
        return detail::firstClear(std::span(candidates.begin(), candidates.size()),
                                  [this](const Middle& middle) { return hitsOwn(middle); }, obstacles, ends);
    }
};

// Both anchors exit along the same axis: a Z between the stubs, a U around
// both cards, or a run just out from the start.
Middle sameAxisMiddle(const Shaping& shaping, AxisFrame frame) {
    const RouteEnds& ends = shaping.ends;
    const double startAlong = frame.along(ends.startStub);
    const double startAcross = frame.across(ends.startStub);
    const double endAlong = frame.along(ends.endStub);
    const double endAcross = frame.across(ends.endStub);

    const double midAlong = std::midpoint(startAlong, endAlong);
    const Middle zShape{frame.at(midAlong, startAcross), frame.at(midAlong, endAcross)};
    const double laneAcross =
        detail::detourLane(frame.across(ends.start), frame.acrossLow(shaping.startRect),
                           frame.acrossHigh(shaping.startRect), frame.acrossLow(shaping.endRect),
                           frame.acrossHigh(shaping.endRect));
    const Middle lane{frame.at(startAlong, laneAcross), frame.at(endAlong, laneAcross)};
    const double runAlong = frame.along(ends.start) + kNearStartRun * frame.along(shaping.startDir);
    const Middle nearStart{frame.at(runAlong, startAcross), frame.at(runAlong, endAcross)};

    const bool behind = (frame.along(ends.end) - frame.along(ends.start)) * frame.along(shaping.startDir) < 0;
    const bool aligned = std::abs(frame.along(ends.start) - frame.along(ends.end)) <= kAlignedTolerance;
    if (behind) {
        const bool endBesideStartCard = endAcross < frame.acrossLow(shaping.startRect) - kRouteClearance ||
                                        endAcross > frame.acrossHigh(shaping.startRect) + kRouteClearance;
        if (endBesideStartCard && !shaping.hitsOwn(nearStart)) {
            return shaping.firstClear({nearStart, lane}).value_or(nearStart);
        }
        return lane;
    }
    if (aligned && !shaping.hitsOwn(nearStart)) return nearStart;
    const Middle turnAtStart{frame.at(startAlong, startAcross), frame.at(startAlong, endAcross)};
    const Middle turnAtEnd{frame.at(endAlong, startAcross), frame.at(endAlong, endAcross)};
    if (std::optional<Middle> clear = shaping.firstClear({zShape, turnAtStart, turnAtEnd})) return *clear;
    return shaping.hitsOwn(zShape) ? lane : zShape;
}

// The anchors exit along different axes: one corner, preferably the one ahead
// of both stubs.
Middle turnMiddle(const Shaping& shaping, Axis startAxis, Axis endAxis) {
    const Point s = shaping.ends.startStub;
    const Point e = shaping.ends.endStub;
    const Point ahead = startAxis == Axis::x ? Point{e.x, s.y} : Point{s.x, e.y};
    const Point other = startAxis == Axis::x ? Point{s.x, e.y} : Point{e.x, s.y};
    const bool aheadOfStart =
        component(geometry::minus(ahead, s), startAxis) * component(shaping.startDir, startAxis) >= 0;
    const bool aheadOfEnd = component(geometry::minus(e, ahead), endAxis) * -component(shaping.endDir, endAxis) >= 0;
    const bool aheadHitsOwn = shaping.hitsOwn({ahead});
    if (aheadOfStart && aheadOfEnd && !aheadHitsOwn) return {ahead};
    if (!aheadHitsOwn && shaping.hitsOwn({other})) return {ahead};
    return {other};
}

struct StubLengths {
    double start;
    double end;
};

// Equal stubs, except that a route with one turn keeps both stubs short of
// its corner when the corner lies far enough ahead of both anchors.
StubLengths stubLengths(Point start, Point end, Point startDir, Point endDir, Axis startAxis, Axis endAxis) {
    const double base = std::max(kStubMin, std::min(kStubMax, kStubShare * geometry::distance(start, end)));
    if (startAxis == endAxis) return {base, base};
    const Point corner = startAxis == Axis::x ? Point{end.x, start.y} : Point{start.x, end.y};
    const double toCornerFromStart = geometry::dot(geometry::minus(corner, start), startDir);
    const double toCornerFromEnd = geometry::dot(geometry::minus(corner, end), endDir);
    if (toCornerFromStart < kStubMin || toCornerFromEnd < kStubMin) return {base, base};
    return {std::min(base, toCornerFromStart), std::min(base, toCornerFromEnd)};
}

// The shaped route bent around the obstacles with the own cards in the way
// too, for when plain bending took it through one of them. First the part
// between the stubs, with the cards inflated like obstacles, so that the
// stubs still leave and enter through the anchors; when a stub lies inside
// an obstacle that cannot serve, so then the whole route, with the cards
// themselves in the way (its ends lie on their borders). The first result
// that keeps out of both cards is taken; otherwise `avoided` stays.
Route avoidedAroundOwnCards(const Route& shaped, Route avoided, std::span<const Rect> obstacles,
                            const Rect& startRect, const Rect& endRect) {
    const Rect own[] = {startRect, endRect};
    if (shaped.size() >= 4) {
        const Rect inflated[] = {inflateRect(startRect), inflateRect(endRect)};
        const Route inner = detail::avoidObstacles(std::span(shaped).subspan(1, shaped.size() - 2), obstacles, own,
                                                   std::nullopt, inflated);
        Route whole{shaped.front()};
        whole.insert(whole.end(), inner.begin(), inner.end());
        whole.push_back(shaped.back());
        Route between = simplifyOrthogonal(whole);
        if (!crossesOwnCards(between, startRect, endRect)) return between;
    }
    Route around = detail::avoidObstacles(shaped, obstacles, own, std::nullopt, own);
    return crossesOwnCards(around, startRect, endRect) ? avoided : around;
}

bool allFinite(Point start, Point end, Point startDir, Point endDir, const Rect& endRect, const Rect& startRect) {
    return geometry::isFinite(start) && geometry::isFinite(end) && geometry::isFinite(startDir) &&
           geometry::isFinite(endDir) && geometry::isFiniteRect(endRect) && geometry::isFiniteRect(startRect);
}

std::vector<Rect> finiteObstacles(std::span<const Rect> obstacles) {
    std::vector<Rect> usable;
    usable.reserve(obstacles.size());
    std::copy_if(obstacles.begin(), obstacles.end(), std::back_inserter(usable), geometry::isFiniteRect);
    return usable;
}

}  // namespace

Route orthogonalRoute(Point start, Point end, Point startDir, Point endDir, std::span<const Rect> obstacles,
                      const Rect& endRect, const Rect& startRect) {
    if (!allFinite(start, end, startDir, endDir, endRect, startRect)) return {start, end};
    const std::vector<Rect> usable = finiteObstacles(obstacles);
    const Axis startAxis = detail::dominantAxis(startDir);
    const Axis endAxis = detail::dominantAxis(endDir);
    const StubLengths stubs = stubLengths(start, end, startDir, endDir, startAxis, endAxis);
    const RouteEnds ends{start, geometry::plus(start, geometry::times(startDir, stubs.start)),
                         geometry::plus(end, geometry::times(endDir, stubs.end)), end};
    const Shaping shaping{ends, startDir, endDir, startRect, endRect, usable};
    const Middle middle = startAxis != endAxis ? turnMiddle(shaping, startAxis, endAxis)
                                               : sameAxisMiddle(shaping, AxisFrame{startAxis == Axis::x});
    const Route shaped = dedupePoints(detail::throughMiddle(ends, middle));
    const Rect own[] = {startRect, endRect};
    Route avoided = detail::avoidObstacles(shaped, usable, own, detail::Stubs{ends.startStub, ends.endStub});
    if (!crossesOwnCards(avoided, startRect, endRect)) return avoided;
    return avoidedAroundOwnCards(shaped, std::move(avoided), usable, startRect, endRect);
}

namespace detail {

Axis dominantAxis(Point direction) { return std::abs(direction.x) >= std::abs(direction.y) ? Axis::x : Axis::y; }

double detourLane(double c, double low1, double high1, double low2, double high2) {
    const double low = std::min(low1, low2) - kRouteClearance;
    const double high = std::max(high1, high2) + kRouteClearance;
    return std::abs(c - low) > std::abs(high - c) ? high : low;
}

Route throughMiddle(const RouteEnds& ends, const Middle& middle) {
    Route route{ends.start, ends.startStub};
    route.insert(route.end(), middle.begin(), middle.end());
    route.push_back(ends.endStub);
    route.push_back(ends.end);
    return route;
}

std::optional<Middle> firstClear(std::span<const Middle> candidates, const std::function<bool(const Middle&)>& hitsOwn,
                                 std::span<const Rect> obstacles, const RouteEnds& ends) {
    std::vector<Rect> decide;
    decide.reserve(obstacles.size());
    std::transform(obstacles.begin(), obstacles.end(), std::back_inserter(decide), obstacleDecideRect);
    for (const Middle& candidate : candidates) {
        if (hitsOwn(candidate)) continue;
        if (!firstRouteHit(simplifyOrthogonal(throughMiddle(ends, candidate)), decide)) return candidate;
    }
    return std::nullopt;
}

}  // namespace detail

}  // namespace quorvel::scene::routing
