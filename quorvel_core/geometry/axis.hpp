#pragma once

namespace quorvel::geometry {

// One of the two world coordinates: x grows to the right, y downwards. A
// horizontal line runs along x, a vertical one along y.
enum class Axis {
    x,
    y,
};

// The other axis: the one that moves a point across a line along `axis`.
constexpr Axis across(Axis axis) { return axis == Axis::x ? Axis::y : Axis::x; }

}  // namespace quorvel::geometry
