#pragma once

namespace quorvel::geometry {

// A position or a direction in world units of the canvas. A plain value:
// nothing changes one after it is made.
struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace quorvel::geometry
