#pragma once

#include "quorvel_core/scene/geometry.hpp"

#include <cmath>

// Vector arithmetic on Point for the routers. Named functions rather than
// operators, because Point belongs to the scene and stays a bare value there.
namespace quorvel::scene::routing::detail {

inline Point plus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point times(Point a, double factor) { return {a.x * factor, a.y * factor}; }
inline double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
inline double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }
inline bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace quorvel::scene::routing::detail
