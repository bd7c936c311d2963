#pragma once

namespace quorvel::geometry {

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

}  // namespace quorvel::geometry
