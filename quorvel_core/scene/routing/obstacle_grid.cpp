#include "quorvel_core/scene/routing/obstacle_grid.hpp"

#include "quorvel_core/geometry/rect_math.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace quorvel::scene::routing::detail {

using geometry::Rect;

namespace {

constexpr double kCellSize = 512;  // world units
// An obstacle covering more cells than this is kept aside: a card of about
// 8000 by 8000 units.
constexpr double kMaxObstacleCells = 256;
// A window covering more cells than this looks at every obstacle instead.
constexpr double kMaxWindowCells = 4096;
// Cell numbers beyond this are not made into integers.
constexpr double kMaxCellNumber = 1e12;

// The cells from (left, top) to (right, bottom), inclusive.
struct CellSpan {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool empty() const { return right < left || bottom < top; }
    double count() const { return (right - left + 1) * (bottom - top + 1); }
    bool numberable() const {
        return std::max({std::abs(left), std::abs(top), std::abs(right), std::abs(bottom)}) <= kMaxCellNumber;
    }
};

// None for a rectangle with a NaN or infinite value.
std::optional<CellSpan> cellSpan(const Rect& rect) {
    if (!geometry::isFiniteRect(rect)) return std::nullopt;
    return CellSpan{std::floor(rect.left / kCellSize), std::floor(rect.top / kCellSize),
                    std::floor(rect.right() / kCellSize), std::floor(rect.bottom() / kCellSize)};
}

template <class Visit>
void forEachCell(const CellSpan& span, Visit visit) {
    for (auto column = static_cast<std::int64_t>(span.left); column <= static_cast<std::int64_t>(span.right);
         ++column) {
        for (auto row = static_cast<std::int64_t>(span.top); row <= static_cast<std::int64_t>(span.bottom); ++row) {
            visit(column, row);
        }
    }
}

}  // namespace

std::size_t ObstacleGrid::CellHash::operator()(const Cell& cell) const {
    const std::size_t column = std::hash<std::int64_t>{}(cell.column);
    return column ^ (std::hash<std::int64_t>{}(cell.row) + 0x9e3779b97f4a7c15ULL + (column << 6) + (column >> 2));
}

ObstacleGrid::ObstacleGrid(std::span<const Rect> obstacles) : obstacles_(obstacles) {
    for (std::size_t number = 0; number < obstacles.size(); ++number) {
        const std::optional<CellSpan> span = cellSpan(obstacles[number]);
        if (!span || span->empty()) continue;
        listed_.push_back(number);
        if (!span->numberable() || span->count() > kMaxObstacleCells) {
            aside_.push_back(number);
            continue;
        }
        forEachCell(*span, [&](std::int64_t column, std::int64_t row) { cells_[Cell{column, row}].push_back(number); });
    }
}

bool ObstacleGrid::finds(const Rect& obstacle, const Rect& window) {
    const std::optional<CellSpan> windowSpan = cellSpan(window);
    const std::optional<CellSpan> obstacleSpan = cellSpan(obstacle);
    return windowSpan && !windowSpan->empty() && obstacleSpan && !obstacleSpan->empty() && geometry::rectsTouch(obstacle, window);
}

std::vector<std::size_t> ObstacleGrid::touching(const Rect& window) const {
    std::vector<std::size_t> found;
    for (const std::size_t number : candidates(window)) {
        if (geometry::rectsTouch(obstacles_[number], window)) found.push_back(number);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Every obstacle that may touch the window, with repeats; a superset that
// touching() narrows down.
std::vector<std::size_t> ObstacleGrid::candidates(const Rect& window) const {
    const std::optional<CellSpan> span = cellSpan(window);
    if (!span || span->empty()) return {};
    if (!span->numberable() || span->count() > kMaxWindowCells) return listed_;
    std::vector<std::size_t> found = aside_;
    forEachCell(*span, [&](std::int64_t column, std::int64_t row) {
        const auto cell = cells_.find(Cell{column, row});
        if (cell != cells_.end()) found.insert(found.end(), cell->second.begin(), cell->second.end());
    });
    return found;
}

}  // namespace quorvel::scene::routing::detail
