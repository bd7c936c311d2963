#include "quorvel_core/scene/routing/curves.hpp"

#include "quorvel_core/geometry/point_math.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::scene::routing {

using geometry::Point;
using geometry::Rect;

namespace {

using geometry::minus;
using geometry::plus;
using geometry::times;

constexpr int kBezierSegments = 20;
constexpr double kControlMin = 40;       // world units
constexpr double kCrossShare = 0.5;      // of the sideways distance
constexpr double kCrossReachMax = 340;   // world units
constexpr double kBehindShare = 0.6;     // of the distance behind the exit
constexpr double kBehindReachMax = 240;  // world units
constexpr double kGhostReach = 2;        // ghost distance per neighbour distance

constexpr int kSelfLoopSegments = 18;
constexpr double kSelfLoopLeave = 0.35;   // share of the card's height
constexpr double kSelfLoopReturn = 0.65;
constexpr double kSelfLoopBulge = 0.9;    // share of the card's height
constexpr double kSelfLoopBulgeMin = 48;  // world units
constexpr double kSelfLoopSpread = 0.2;   // control offset per unit of bulge

bool isNoDirection(const std::optional<Point>& dir) { return !dir || (dir->x == 0 && dir->y == 0); }

// The point behind an end `end` along `dir`, twice as far as its neighbour.
std::optional<Point> ghost(Point end, Point neighbour, const std::optional<Point>& dir) {
    if (isNoDirection(dir)) return std::nullopt;
    return minus(end, times(*dir, kGhostReach * geometry::distance(neighbour, end)));
}

// One point of the uniform Catmull-Rom span from p1 to p2 at parameter t.
Point catmullRomPoint(Point p0, Point p1, Point p2, Point p3, double t) {
    const auto axis = [t](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t +
                      (-a + 3 * b - 3 * c + d) * t * t * t);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

}  // namespace

Route sampleCubic(Point p0, Point p1, Point p2, Point p3, int segments) {
    segments = std::max(segments, 1);
    Route points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        const double u = 1 - t;
        const double w0 = u * u * u;
        const double w1 = 3 * u * u * t;
        const double w2 = 3 * u * t * t;
        const double w3 = t * t * t;
        points.push_back(
            {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
    }
    return points;
}

Route catmullRom(std::span<const Point> points, int samples, std::optional<Point> startDir,
                 std::optional<Point> endDir) {
    const std::size_t count = points.size();
    if (count < 3) return Route(points.begin(), points.end());
    samples = std::max(samples, 1);
    const std::optional<Point> ghostStart = ghost(points[0], points[1], startDir);
    const std::optional<Point> ghostEnd = ghost(points[count - 1], points[count - 2], endDir);
    Route out{points[0]};
    out.reserve(1 + (count - 1) * static_cast<std::size_t>(samples));
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Point p0 = i == 0 ? ghostStart.value_or(points[0]) : points[i - 1];
        const Point p1 = points[i];
        const Point p2 = points[i + 1];
        const Point p3 = i + 2 < count ? points[i + 2] : ghostEnd.value_or(p2);
        for (int j = 1; j < samples; ++j) {
            out.push_back(catmullRomPoint(p0, p1, p2, p3, static_cast<double>(j) / samples));
        }
        // The span ends at p2 itself: the formula gives it only up to rounding,
        // which for large coordinates leaves a route short of its end.
        out.push_back(p2);
    }
    return out;
}

double extFor(Point from, Point to, Point dir) {
    const Point d = minus(to, from);
    const double alongDir = geometry::dot(d, dir);
    const double cross = std::abs(d.x * dir.y - d.y * dir.x);
    const double reach = std::max(std::min(kCrossShare * cross, kCrossReachMax),
                                  std::min(-kBehindShare * alongDir, kBehindReachMax));
    return std::max(kControlMin, reach);
}

Route bezierEdge(Point start, Point end, Point startDir, Point endDir) {
    const Point c1 = plus(start, times(startDir, extFor(start, end, startDir)));
    const Point c2 = plus(end, times(endDir, extFor(end, start, endDir)));
    return sampleCubic(start, c1, c2, end, kBezierSegments);
}

SelfLoopEnds selfLoopEnds(const Rect& card) {
    return {{card.right(), card.top + kSelfLoopLeave * card.height},
            {card.right(), card.top + kSelfLoopReturn * card.height}};
}

Route selfLoopCurve(const Rect& card) {
    const auto [leave, back] = selfLoopEnds(card);
    const double bulge = std::max(kSelfLoopBulge * card.height, kSelfLoopBulgeMin);
    const Point c1{leave.x + bulge, leave.y - kSelfLoopSpread * bulge};
    const Point c2{back.x + bulge, back.y + kSelfLoopSpread * bulge};
    return sampleCubic(leave, c1, c2, back, kSelfLoopSegments);
}

}  // namespace quorvel::scene::routing
