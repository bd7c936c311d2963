/*
 * Turns points, rectangles, nodes and lane axes into key text. The append functions write into the
 * caller's string, and the functions that return a string are built on them, so both forms give
 * identical text. Every number goes through appendCoordSig, which does the snapping.
 */
#include "quorvel_core/scene/routing/route_keys.hpp"

#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/routing/snap.hpp"
#include "quorvel_core/text/join.hpp"

#include <vector>

namespace quorvel::scene::routing {

using geometry::Point;
using geometry::Rect;

std::string pointSig(Point point) {
    std::string sig;
    appendPointSig(sig, point);
    return sig;
}

void appendPointSig(std::string& out, Point point) {
    appendCoordSig(out, point.x);
    // Coordinate texts contain no comma, so neighbouring fields cannot run together.
    out += ',';
    appendCoordSig(out, point.y);
}

std::string pointsSig(std::span<const Point> points) {
    std::vector<std::string> sigs;
    sigs.reserve(points.size());
    for (const Point& point : points) sigs.push_back(pointSig(point));
    return text::joined(sigs, ";");
}

std::string nodeSig(const Node& node) {
    return rectRouteKey(Rect{node.worldX(), node.worldY(), node.width, node.height});
}

std::string rectRouteKey(const Rect& rect) {
    std::string key;
    appendRectRouteKey(key, rect);
    return key;
}

void appendRectRouteKey(std::string& out, const Rect& rect) {
    // Left 10, top 20, width 240 and height 80.5 give "10.0,20.0,240.0,80.5".
    appendPointSig(out, {rect.left, rect.top});
    out += ',';
    appendCoordSig(out, rect.width);
    out += ',';
    appendCoordSig(out, rect.height);
}

std::string_view laneAxisSig(std::optional<geometry::Axis> axis) {
    if (!axis) return "auto";
    return *axis == geometry::Axis::x ? "x" : "y";
}

// A card 100 wide becomes an obstacle 128 wide, starting 14 further left.
Rect inflateRect(const Rect& rect) { return geometry::expandRect(rect, kObstacleInflation); }

}  // namespace quorvel::scene::routing
