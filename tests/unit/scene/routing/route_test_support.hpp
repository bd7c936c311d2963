#pragma once

#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <cmath>
#include <cstdio>
#include <string>

namespace quorvel::scene::routing::testing {

// A route as "(x,y) (x,y) ..." with short numbers, for failure messages.
inline std::string show(const Route& route) {
    std::string text;
    for (const geometry::Point& p : route) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "(%g,%g) ", p.x, p.y);
        text += buffer;
    }
    return text;
}

// Same number of points, each within `tolerance` of its counterpart.
inline bool near(const Route& a, const Route& b, double tolerance = 1e-9) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].x - b[i].x) > tolerance || std::abs(a[i].y - b[i].y) > tolerance) return false;
    }
    return true;
}

}  // namespace quorvel::scene::routing::testing
