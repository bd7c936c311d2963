#include "quorvel_core/scene/routing/edge_route.hpp"

#include "quorvel_core/scene/routing/curves.hpp"
#include "quorvel_core/scene/routing/edge_endpoints.hpp"
#include "quorvel_core/scene/routing/lane_offset.hpp"
#include "quorvel_core/scene/routing/orthogonal_route.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"
#include "quorvel_core/scene/routing/snap.hpp"
#include "quorvel_core/scene/routing/unshifted_route.hpp"
#include "quorvel_core/text/join.hpp"

#include <string>
#include <vector>

namespace quorvel::scene::routing {

using geometry::Point;
using geometry::Rect;

namespace {

constexpr int kSplineSamples = 14;  // points per span between waypoints
constexpr std::size_t kKeyReserve = 160;  // bytes: the ends and cards of most route keys at once

// Waypoints make a spline only for the kind "bezier" itself; every other
// kind, unknown ones included, joins them with straight lines.
bool smoothsWaypoints(const Edge& edge) { return edge.kind == EdgeKind::bezier; }

// `first`, the waypoints, `last`.
Route throughWaypoints(Point first, const Edge& edge, Point last) {
    Route points{first};
    points.insert(points.end(), edge.waypoints.begin(), edge.waypoints.end());
    points.push_back(last);
    return points;
}

const Route& selfLoopPoints(const Edge& edge) {
    const Node& node = *edge.start;
    const Rect card = node.bounds();
    const SelfLoopEnds ends = selfLoopEnds(card);
    const std::string key = text::joined({"self", std::string(edgeKindText(edge)), pointSig(ends.leave),
                                          pointSig(ends.back), nodeSig(node), pointsSig(edge.waypoints)},
                                         "|");
    return edge.cachedRoute(key, [&] {
        if (edge.waypoints.empty()) return selfLoopCurve(card);
        Route points = throughWaypoints(ends.leave, edge, ends.back);
        return smoothsWaypoints(edge) ? catmullRom(points, kSplineSamples) : points;
    });
}

const Route& waypointPoints(const Edge& edge, const EdgeEnds& ends) {
    const std::string key =
        text::joined({"way", std::string(edgeKindText(edge)), pointSig(ends.start), pointSig(ends.end),
                      pointSig(ends.startDir), pointSig(ends.endDir), pointsSig(edge.waypoints)},
                     "|");
    return edge.cachedRoute(key, [&] {
        Route points = throughWaypoints(ends.start, edge, ends.end);
        return smoothsWaypoints(edge) ? catmullRom(points, kSplineSamples, ends.startDir, ends.endDir) : points;
    });
}

// The own cards shape the route too (the lanes around them, the test that a
// route keeps out of them), so the key holds their rectangles: a card that
// grows while its anchor stays in place must route anew. The route before
// its lane offset is kept apart without the lane, so moving it onto another
// lane does not route it again, and so is a change among the obstacles that
// the routing never looked at.
const Route& orthogonalPoints(const Edge& edge, const EdgeEnds& ends) {
    const Rect startRect = edge.start->bounds();
    const Rect endRect = edge.end->bounds();
    std::string ownKey;  // the ends, "|", the cards
    ownKey.reserve(kKeyReserve);
    for (const Point point : {ends.start, ends.end, ends.startDir, ends.endDir}) {
        appendPointSig(ownKey, point);
        ownKey += '|';
    }
    const std::size_t endsLength = ownKey.size();
    appendRectRouteKey(ownKey, startRect);
    ownKey += '|';
    appendRectRouteKey(ownKey, endRect);
    std::string key;
    key.reserve(kKeyReserve + edge.obstacleKey.size() + kKeyReserve / 4);
    key += "orthogonal|";
    key.append(ownKey, 0, endsLength);
    key += edge.obstacleKey;
    key += '|';
    key.append(ownKey, endsLength);
    key += '|';
    appendCoordSig(key, edge.routeLaneOffset);
    key += '|';
    key += laneAxisSig(edge.routeLaneAxis);
    return edge.cachedRoute(key, [&] {
        const Route& route = unshiftedOrthogonalRoute(edge, ownKey, [&] {
            return orthogonalRoute(ends.start, ends.end, ends.startDir, ends.endDir, edge.routeObstacles, endRect,
                                   startRect);
        });
        Route moved = applyRouteLaneOffset(route, edge.routeLaneOffset, edge.routeLaneAxis);
        // Cleaning merges points closer than the tolerance; where the ends
        // meet, or at magnitudes where a stub adds nothing, one point is left.
        if (moved.size() < 2) return Route{ends.start, ends.end};
        return moved;
    });
}

const Route& linePoints(const Edge& edge, const EdgeEnds& ends) {
    const std::string key = text::joined({"line", pointSig(ends.start), pointSig(ends.end)}, "|");
    return edge.cachedRoute(key, [&] { return Route{ends.start, ends.end}; });
}

const Route& bezierPoints(const Edge& edge, const EdgeEnds& ends) {
    const std::string key = text::joined(
        {"bezier", pointSig(ends.start), pointSig(ends.end), pointSig(ends.startDir), pointSig(ends.endDir)}, "|");
    return edge.cachedRoute(key, [&] { return bezierEdge(ends.start, ends.end, ends.startDir, ends.endDir); });
}

}  // namespace

const Route& computeEdgePoints(const Edge& edge) {
    if (edge.start == edge.end) return selfLoopPoints(edge);
    const EdgeEnds ends = resolveEdgeEnds(edge);
    if (!edge.waypoints.empty()) return waypointPoints(edge, ends);
    if (edge.kind == EdgeKind::orthogonal) return orthogonalPoints(edge, ends);
    if (edge.kind == EdgeKind::line) return linePoints(edge, ends);
    return bezierPoints(edge, ends);
}

}  // namespace quorvel::scene::routing
