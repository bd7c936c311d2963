#include "quorvel_core/scene/routing/graph_grid.hpp"

#include "quorvel_core/scene/routing/snap.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvel::scene::routing::detail {

using geometry::Point;
using geometry::Rect;

namespace {

constexpr double kGridMargin = 56;  // world units around the ends and obstacles

// The grid's nodes in rows of ascending y, each row in ascending x, so that
// a row is a run of consecutive node indices; and the node indices column by
// column, each column in ascending y. The storage is kept from one search to
// the next.
struct Grid {
    std::vector<GraphNode> nodes;
    std::vector<std::size_t> order;  // 0, 1, 2, ...: the rows are runs of it
    std::vector<std::size_t> rowEnds;
    std::vector<std::size_t> columnOf;  // per node, the index of its x
    std::vector<std::size_t> columnNodes;
    std::vector<std::size_t> columnEnds;
    std::vector<std::size_t> columnNext;  // where the next node of each column goes while gathering
    std::optional<std::size_t> from;
    std::optional<std::size_t> to;

    void clear() {
        nodes.clear();
        order.clear();
        rowEnds.clear();
        columnOf.clear();
        columnNodes.clear();
        columnEnds.clear();
        from.reset();
        to.reset();
    }

    std::span<const std::size_t> row(std::size_t r) const {
        const std::size_t begin = r == 0 ? 0 : rowEnds[r - 1];
        return std::span(order).subspan(begin, rowEnds[r] - begin);
    }
    std::span<const std::size_t> column(std::size_t c) const {
        const std::size_t begin = c == 0 ? 0 : columnEnds[c - 1];
        return std::span(columnNodes).subspan(begin, columnEnds[c] - begin);
    }

    // Sorts the nodes into their columns (a counting sort, which keeps the
    // ascending y of the rows) and numbers them for the rows.
    void gatherColumns(std::size_t columnCount) {
        columnNext.assign(columnCount, 0);
        for (const std::size_t c : columnOf) ++columnNext[c];
        columnEnds.resize(columnCount);
        std::size_t end = 0;
        for (std::size_t c = 0; c < columnCount; ++c) {
            const std::size_t count = columnNext[c];
            columnNext[c] = end;
            end += count;
            columnEnds[c] = end;
        }
        columnNodes.resize(nodes.size());
        for (std::size_t node = 0; node < nodes.size(); ++node) columnNodes[columnNext[columnOf[node]]++] = node;
        order.resize(nodes.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
    }
};

// The stretches of one grid line that obstacles block: for a row at y, the
// open interval (left, right) of every obstacle with top < y < bottom; for a
// column at x, (top, bottom) of those with left < x < right. Intervals that
// overlap are merged, so the spans are disjoint and ascending. An obstacle
// of zero or negative extent along the line covers no point but still blocks
// a join that runs over it from before its low end to past its high end;
// those are kept apart.
struct BlockedSpans {
    struct Span {
        double low;
        double high;
    };
    std::vector<Span> spans;
    std::vector<Span> degenerate;

    BlockedSpans(std::span<const Rect> obstacles, geometry::Axis along, double at) {
        const bool row = along == geometry::Axis::x;
        for (const Rect& rect : obstacles) {
            const double acrossLow = row ? rect.top : rect.left;
            const double acrossHigh = row ? rect.bottom() : rect.right();
            if (!(acrossLow < at && at < acrossHigh)) continue;
            const Span span = row ? Span{rect.left, rect.right()} : Span{rect.top, rect.bottom()};
            (span.low < span.high ? spans : degenerate).push_back(span);
        }
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.low < b.low; });
        std::size_t kept = 0;
        for (const Span& span : spans) {
            if (kept > 0 && span.low < spans[kept - 1].high) {
                spans[kept - 1].high = std::max(spans[kept - 1].high, span.high);
            } else {
                spans[kept++] = span;
            }
        }
        spans.resize(kept);
    }
};

// Walks ascending positions along one line and answers whether each point
// lies inside a blocked span, or whether the join from the previous position
// crosses one: the same answers as testing every obstacle
// (pointInsideAnyRect, segmentHitsRect), found by one pass over the spans.
class SpanWalk {
public:
    explicit SpanWalk(const BlockedSpans& blocked) : blocked_(blocked) {}

    // Positions must come in ascending order.
    bool inside(double position) {
        skipBefore(position);
        return next_ < blocked_.spans.size() && blocked_.spans[next_].low < position;
    }

    // Joins must come in ascending order: low < high, each low at least the
    // last high.
    bool joinBlocked(double low, double high) {
        skipBefore(low);
        if (next_ < blocked_.spans.size() && blocked_.spans[next_].low < high) return true;
        return std::any_of(blocked_.degenerate.begin(), blocked_.degenerate.end(),
                           [&](const BlockedSpans::Span& span) { return high > span.low && low < span.high; });
    }

private:
    // Spans that end at or before `position` touch nothing from there on.
    void skipBefore(double position) {
        while (next_ < blocked_.spans.size() && blocked_.spans[next_].high <= position) ++next_;
    }

    const BlockedSpans& blocked_;
    std::size_t next_ = 0;
};

Grid& buildGrid(Point p, Point q, std::span<const Point> route, std::span<const Rect> obstacles) {
    const auto [xs, ys] = graphCoordinates(p, q, route, obstacles);
    // Grid coordinates are snapped, so comparing snapped values is comparing
    // point keys.
    const Point fromKey{snapCoord(p.x), snapCoord(p.y)};
    const Point toKey{snapCoord(q.x), snapCoord(q.y)};
    thread_local Grid grid;
    grid.clear();
    for (const double y : ys) {
        const BlockedSpans blocked(obstacles, geometry::Axis::x, y);
        SpanWalk walk(blocked);
        const std::size_t rowBegin = grid.nodes.size();
        for (std::size_t xi = 0; xi < xs.size(); ++xi) {
            const Point point{xs[xi], y};
            const bool isEnd = point == fromKey || point == toKey;
            if (walk.inside(point.x) && !isEnd) continue;
            if (point == fromKey) grid.from = grid.nodes.size();
            if (point == toKey) grid.to = grid.nodes.size();
            grid.nodes.push_back({point, {}});
            grid.columnOf.push_back(xi);
        }
        if (grid.nodes.size() > rowBegin) grid.rowEnds.push_back(grid.nodes.size());
    }
    grid.gatherColumns(xs.size());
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
    if (line.size() < 2) return;
    const bool row = axis == geometry::Axis::x;
    const auto along = [&](std::size_t node) { return row ? nodes[node].point.x : nodes[node].point.y; };
    const Point first = nodes[line[0]].point;
    const BlockedSpans blocked(obstacles, axis, row ? first.y : first.x);
    SpanWalk walk(blocked);
    for (std::size_t i = 1; i < line.size(); ++i) {
        const std::size_t a = line[i - 1];
        const std::size_t b = line[i];
        if (walk.joinBlocked(along(a), along(b))) continue;
        const Point from = nodes[a].point;
        const Point to = nodes[b].point;
        const double weight = std::abs(to.x - from.x) + std::abs(to.y - from.y);
        nodes[a].edges.push_back({static_cast<std::uint32_t>(b), axis, weight});
        nodes[b].edges.push_back({static_cast<std::uint32_t>(a), axis, weight});
    }
}

std::optional<Route> orthogonalGraphRoute(Point p, Point q, std::span<const Point> route,
                                          std::span<const Rect> obstacles) {
    Grid& grid = buildGrid(p, q, route, obstacles);
    for (std::size_t r = 0; r < grid.rowEnds.size(); ++r) {
        connectGraphLine(grid.row(r), grid.nodes, obstacles, geometry::Axis::x);
    }
    for (std::size_t c = 0; c < grid.columnEnds.size(); ++c) {
        connectGraphLine(grid.column(c), grid.nodes, obstacles, geometry::Axis::y);
    }
    if (!grid.from || !grid.to) return std::nullopt;
    return shortestGraphRoute(grid.nodes, *grid.from, *grid.to);
}

}  // namespace quorvel::scene::routing::detail
