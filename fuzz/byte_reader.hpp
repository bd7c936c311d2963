#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quorvel::fuzz {

// Reads geometry from fuzz input; past its end every value reads as 0. Notes
// whether any coordinate read lies outside the range in which a target
// promises finite results (NaN, infinite, or at least `finiteLimit` in size).
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size, double finiteLimit)
        : data_(data), size_(size), finiteLimit_(finiteLimit) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    // One of `count` choices.
    std::size_t pick(std::size_t count) { return byte() % count; }

    bool flag() { return (byte() & 1) != 0; }

    // Mostly canvas-sized values in quarters of a unit; sometimes a raw double
    // or one of the values at the edges.
    double coordinate() {
        const std::uint8_t kind = byte();
        double value = 0;
        if (kind < 200) {
            value = static_cast<std::int16_t>(byte() << 8 | byte()) / 4.0;
        } else if (kind < 248) {
            std::uint8_t raw[sizeof(double)];
            for (std::uint8_t& b : raw) b = byte();
            std::memcpy(&value, raw, sizeof value);
        } else {
            const double edges[] = {std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    1e149,
                                    -1e149,
                                    1e300,
                                    5e-324,
                                    0.0005};
            value = edges[kind - 248];
        }
        if (!(std::abs(value) < finiteLimit_)) finite_ = false;
        return value;
    }

    geometry::Point point() { return {coordinate(), coordinate()}; }
    geometry::Rect rect() { return {coordinate(), coordinate(), coordinate(), coordinate()}; }

    // Marks the input as outside the promised range for a reason of the target's own.
    void markNotFinite() { finite_ = false; }

    bool allFinite() const { return finite_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    double finiteLimit_;
    bool finite_ = true;
};

}  // namespace quorvel::fuzz
