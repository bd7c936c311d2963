#pragma once

#include "quorvel_core/geometry/axis.hpp"
#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/scene/model/node.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Texts that stand for route inputs in the route cache keys of edges and in
// the obstacle signatures of the layout. Built on coordSig, so two values
// that snap to the same thousandth read the same and different snapped values
// differ. The texts are only ever compared with each other within one run.
namespace quorvel::scene::routing {

// World units by which a card grows into an obstacle of other edges' routes.
inline constexpr double kObstacleInflation = 14;

// coordSig(x) "," coordSig(y).
std::string pointSig(geometry::Point point);
void appendPointSig(std::string& out, geometry::Point point);

// The pointSig of each point joined with ";"; "" for no points.
std::string pointsSig(std::span<const geometry::Point> points);

// The node's world position, width and height: pointSig of (worldX, worldY),
// ",", coordSig(width), ",", coordSig(height).
std::string nodeSig(const Node& node);

// "auto" for no lane axis, else "x" or "y".
std::string_view laneAxisSig(std::optional<geometry::Axis> axis);

// The snapped left, top, width and height joined with ",".
std::string rectRouteKey(const geometry::Rect& rect);
void appendRectRouteKey(std::string& out, const geometry::Rect& rect);

// The rectangle grown by kObstacleInflation on every side: a card as an
// obstacle of other edges' routes.
geometry::Rect inflateRect(const geometry::Rect& rect);

}  // namespace quorvel::scene::routing
