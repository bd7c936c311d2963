#pragma once

#include "quorvel_core/geometry/point.hpp"

#include <cmath>

// Vector arithmetic on Point. Named functions rather than operators, so that
// Point stays a bare value that documents can be read into and written from.
namespace quorvel::geometry {

inline Point plus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point times(Point a, double factor) { return {a.x * factor, a.y * factor}; }
inline double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
inline double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }
inline bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace quorvel::geometry
