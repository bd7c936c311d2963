#pragma once

namespace quorvel::scene {

// A position or a direction in world units of the canvas. A plain value:
// nothing changes one after it is made.
struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// An axis-parallel rectangle in world units: right = left + width,
// bottom = top + height. A plain value like Point.
struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace quorvel::scene
