#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace quorvel::scene::routing::detail {

// A spatial index of obstacle rectangles in square cells of 512 world units,
// so that an edge looks only at the obstacles near its ends instead of at
// every node of the scene.
//
// An obstacle lives in every cell its rectangle covers, borders included. One
// that would cover very many cells, or lies too far out for cell numbers, is
// kept aside and offered to every query instead, so a huge card costs one
// entry rather than millions. Rectangles with a NaN or infinite value, or
// whose right or bottom lies before the left or top cell, are in no cell and
// never found. The index holds the numbers (positions in the list it was
// built from), not the rectangles.
class ObstacleGrid {
public:
    explicit ObstacleGrid(std::span<const geometry::Rect> obstacles);

    // The numbers, ascending and without repeats, of the obstacles that touch
    // or overlap `window`. None for a window with a NaN or infinite value.
    std::vector<std::size_t> touching(const geometry::Rect& window) const;

    // Whether touching(window) lists an obstacle with this rectangle.
    static bool finds(const geometry::Rect& obstacle, const geometry::Rect& window);

private:
    struct Cell {
        std::int64_t column = 0;
        std::int64_t row = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& cell) const;
    };

    std::vector<std::size_t> candidates(const geometry::Rect& window) const;

    std::span<const geometry::Rect> obstacles_;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells_;
    std::vector<std::size_t> listed_;  // every obstacle in a cell or aside
    std::vector<std::size_t> aside_;   // offered to every query
};

}  // namespace quorvel::scene::routing::detail
