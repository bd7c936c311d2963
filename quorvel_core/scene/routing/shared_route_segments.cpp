/*
 * Finds stretches where several edges run on top of each other and scores them. Routes are cut
 * into straight pieces, the pieces are sorted into buckets by snapped line, and each bucket is
 * swept from low to high to chain overlapping pieces into clusters. A cluster that holds different
 * edges becomes a scored group. Pieces and groups point at the caller's edges without owning them,
 * so the edges must outlive the result.
 */
#include "quorvel_core/scene/routing/shared_route_segments.hpp"

#include "quorvel_core/scene/routing/snap.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

namespace quorvel::scene::routing::detail {

using geometry::Point;

namespace {

constexpr double kMinSegmentLength = 32;  // world units
constexpr double kMinSharedRun = 24;      // world units two pieces must share
constexpr double kGroupBaseScore = 10000;
constexpr double kScorePerEdge = 1000;
constexpr double kMaxSpanScore = 999;
// Routes with at least this many points have end pieces that only leave and
// enter their cards.
constexpr std::size_t kPointsWithEndPieces = 4;

// The pieces on one snapped line, in the order the lines first appear.
class LineBuckets {
public:
    void add(const EdgeRouteSegment& segment) {
        // The prefix keeps a horizontal piece at y = 100 ("h:100.0") apart from a vertical one at
        // x = 100 ("v:100.0").
        const std::string name = std::string(segment.axis == geometry::Axis::x ? "h:" : "v:") +
                                 routing::coordSig(segment.coord);
        // The size before growth is the index of the bucket added next, so the map and the vector
        // must grow together. The vector holds the order, which the hash map would not keep.
        const auto [found, added] = indexOf_.try_emplace(name, lines_.size());
        if (added) lines_.emplace_back();
        lines_[found->second].push_back(segment);
    }

    std::vector<std::vector<EdgeRouteSegment>>& lines() { return lines_; }

private:
    std::unordered_map<std::string, std::size_t> indexOf_;
    std::vector<std::vector<EdgeRouteSegment>> lines_;
};

LineBuckets bucketPieces(const EdgeRoutes& routes) {
    LineBuckets buckets;
    for (const auto& [edge, route] : routes) {
        if (route.size() < 2) continue;
        std::size_t first = 0;
        std::size_t last = route.size() - 1;  // one past the last piece
        // With four points only the middle piece remains; a route of three points keeps both of
        // its pieces.
        if (route.size() >= kPointsWithEndPieces) {
            ++first;
            --last;
        }
        for (std::size_t i = first; i < last; ++i) {
            if (auto segment = edgeRouteSegment(*edge, route[i], route[i + 1])) buckets.add(*segment);
        }
    }
    return buckets;
}

bool pieceBefore(const EdgeRouteSegment& a, const EdgeRouteSegment& b) {
    if (a.low != b.low) return a.low < b.low;
    if (a.high != b.high) return a.high < b.high;
    // Breaking ties by key, not by pointer, keeps the order independent of where edges lie in
    // memory.
    return a.edge->key() < b.edge->key();
}

// A cluster of pieces becomes a group when it holds two edges or more.
void flush(const std::vector<EdgeRouteSegment>& cluster, std::vector<SharedSegmentGroup>& groups) {
    if (cluster.size() < 2) return;
    SharedSegmentGroup group{cluster.front().axis, {}, 0};
    double low = cluster.front().low;
    double high = cluster.front().high;
    for (const EdgeRouteSegment& piece : cluster) {
        // One edge can bring several pieces to the same line, so edges are counted once here and
        // the count is checked again below.
        if (std::find(group.edges.begin(), group.edges.end(), piece.edge) == group.edges.end()) {
            group.edges.push_back(piece.edge);
        }
        low = std::min(low, piece.low);
        high = std::max(high, piece.high);
    }
    if (group.edges.size() < 2) return;
    // The span runs from the lowest to the highest end of the whole chain, not just the overlap.
    // Its cap stays below the score of one edge, so more edges always rank higher: three edges
    // over 400 units score 13400, two over 5000 score 12999.
    const double span = std::clamp(high - low, 0.0, kMaxSpanScore);
    group.score = kGroupBaseScore + kScorePerEdge * static_cast<double>(group.edges.size()) + span;
    groups.push_back(std::move(group));
}

void clusterLine(std::vector<EdgeRouteSegment>& pieces, std::vector<SharedSegmentGroup>& groups) {
    // The sweep compares each piece only with the furthest end so far, which works only when the
    // low ends ascend.
    std::sort(pieces.begin(), pieces.end(), pieceBefore);
    std::vector<EdgeRouteSegment> cluster;
    double reach = -std::numeric_limits<double>::infinity();
    for (const EdgeRouteSegment& piece : pieces) {
        // For pieces 0 to 100, 70 to 200 and 180 to 300, the second joins since 70 is at most 76,
        // but the third starts a new cluster since 180 is above 176.
        if (!cluster.empty() && !(piece.low <= reach - kMinSharedRun)) {
            flush(cluster, groups);
            cluster.clear();
            reach = piece.high;
        }
        cluster.push_back(piece);
        // A long piece may contain later, shorter ones, so the reach must not shrink to the latest
        // end.
        reach = std::max(reach, piece.high);
    }
    // The loop flushes only when a new cluster starts, so the last one is still open here.
    flush(cluster, groups);
}

}  // namespace

std::optional<EdgeRouteSegment> edgeRouteSegment(const Edge& edge, Point p, Point q) {
    const double px = routing::snapCoord(p.x);
    const double py = routing::snapCoord(p.y);
    const double qx = routing::snapCoord(q.x);
    const double qy = routing::snapCoord(q.y);
    const auto piece = [&](geometry::Axis axis, double coord, double from,
                           double to) -> std::optional<EdgeRouteSegment> {
        const double low = std::min(from, to);
        const double high = std::max(from, to);
        // Negated so that a NaN length is rejected too.
        if (!(high - low >= kMinSegmentLength)) return std::nullopt;
        return EdgeRouteSegment{&edge, axis, coord, low, high};
    };
    // A slightly slanted piece takes the line of its first point.
    if (std::abs(py - qy) < routing::kCoordTolerance) return piece(geometry::Axis::x, py, px, qx);
    if (std::abs(px - qx) < routing::kCoordTolerance) return piece(geometry::Axis::y, px, py, qy);
    return std::nullopt;
}

std::vector<SharedSegmentGroup> sharedRouteSegmentGroups(const EdgeRoutes& routes) {
    LineBuckets buckets = bucketPieces(routes);
    std::vector<SharedSegmentGroup> groups;
    for (std::vector<EdgeRouteSegment>& pieces : buckets.lines()) {
        // A line with a single piece has nothing to share.
        if (pieces.size() >= 2) clusterLine(pieces, groups);
    }
    return groups;
}

}  // namespace quorvel::scene::routing::detail
