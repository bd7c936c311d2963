#include "quorvel_core/scene/routing/graph_grid.hpp"

#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/routing/route_hits.hpp"
#include "quorvel_core/scene/routing/snap.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::scene::routing::detail {

using geometry::Point;
using geometry::Rect;

namespace {

constexpr double kGridMargin = 56;  // world units around the ends and obstacles

// The grid's nodes with their rows (in ascending y) and columns (in the order
// each was first used); both list node indices sorted along the line.
struct Grid {
    std::vector<GraphNode> nodes;
    std::vector<std::vector<std::size_t>> rows;
    std::vector<std::vector<std::size_t>> columns;
    std::optional<std::size_t> from;
    std::optional<std::size_t> to;
};

Grid buildGrid(Point p, Point q, std::span<const Point> route, std::span<const Rect> obstacles) {
    const auto [xs, ys] = graphCoordinates(p, q, route, obstacles);
    // Grid coordinates are snapped, so comparing snapped values is comparing
    // point keys.
    const Point fromKey{snapCoord(p.x), snapCoord(p.y)};
    const Point toKey{snapCoord(q.x), snapCoord(q.y)};
    Grid grid;
    std::vector<std::optional<std::size_t>> columnOfX(xs.size());
    for (const double y : ys) {
        std::vector<std::size_t> row;
        for (std::size_t xi = 0; xi < xs.size(); ++xi) {
            const Point point{xs[xi], y};
            const bool isEnd = point == fromKey || point == toKey;
            if (!isEnd && pointInsideAnyRect(point, obstacles)) continue;
            const std::size_t index = grid.nodes.size();
            grid.nodes.push_back({point, {}});
            if (point == fromKey) grid.from = index;
            if (point == toKey) grid.to = index;
            row.push_back(index);
            if (!columnOfX[xi]) {
                columnOfX[xi] = grid.columns.size();
                grid.columns.emplace_back();
            }
            grid.columns[*columnOfX[xi]].push_back(index);
        }
        if (!row.empty()) grid.rows.push_back(std::move(row));
    }
    return grid;
}

void addCoordinates(std::vector<double>& values, double a, double b) {
    values.push_back(a);
    values.push_back(b);
}

}  // namespace

std::vector<double> sortedUnique(std::vector<double> values) {
    for (double& value : values) value = snapCoord(value);
    std::sort(values.begin(), values.end());
    std::vector<double> unique;
    unique.reserve(values.size());
    for (const double value : values) {
        if (unique.empty() || value - unique.back() > kCoordTolerance) unique.push_back(value);
    }
    return unique;
}

std::pair<std::vector<double>, std::vector<double>> graphCoordinates(Point p, Point q, std::span<const Point> route,
                                                                     std::span<const Rect> obstacles) {
    std::vector<double> xs{p.x, q.x};
    std::vector<double> ys{p.y, q.y};
    for (const Point& point : route) {
        xs.push_back(point.x);
        ys.push_back(point.y);
    }
    double minX = std::min(p.x, q.x);
    double maxX = std::max(p.x, q.x);
    double minY = std::min(p.y, q.y);
    double maxY = std::max(p.y, q.y);
    for (const Rect& obstacle : obstacles) {
        addCoordinates(xs, obstacle.left, obstacle.right());
        addCoordinates(ys, obstacle.top, obstacle.bottom());
        minX = std::min({minX, obstacle.left, obstacle.right()});
        maxX = std::max({maxX, obstacle.left, obstacle.right()});
        minY = std::min({minY, obstacle.top, obstacle.bottom()});
        maxY = std::max({maxY, obstacle.top, obstacle.bottom()});
    }
    addCoordinates(xs, minX - kGridMargin, maxX + kGridMargin);
    addCoordinates(ys, minY - kGridMargin, maxY + kGridMargin);
    return {sortedUnique(std::move(xs)), sortedUnique(std::move(ys))};
}

void connectGraphLine(std::span<const std::size_t> line, std::vector<GraphNode>& nodes,
                      std::span<const Rect> obstacles, geometry::Axis axis) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        const std::size_t a = line[i - 1];
        const std::size_t b = line[i];
        const Point from = nodes[a].point;
        const Point to = nodes[b].point;
        if (segmentRouteHit(from, to, obstacles)) continue;
        const double weight = std::abs(to.x - from.x) + std::abs(to.y - from.y);
        nodes[a].edges.push_back({b, axis, weight});
        nodes[b].edges.push_back({a, axis, weight});
    }
}

std::optional<Route> orthogonalGraphRoute(Point p, Point q, std::span<const Point> route,
                                          std::span<const Rect> obstacles) {
    Grid grid = buildGrid(p, q, route, obstacles);
    for (const auto& row : grid.rows) connectGraphLine(row, grid.nodes, obstacles, geometry::Axis::x);
    for (const auto& column : grid.columns) connectGraphLine(column, grid.nodes, obstacles, geometry::Axis::y);
    if (!grid.from || !grid.to) return std::nullopt;
    return shortestGraphRoute(grid.nodes, *grid.from, *grid.to);
}

}  // namespace quorvel::scene::routing::detail
