/*
 * Writes an edge as an SVG polyline, then its arrow heads and label, so that these lie over the
 * line. drawEdge turns away routes of fewer than two points, and its helpers count on that: the
 * heads need a neighbouring point for their direction, and middleOf reads the first point.
 */
#include "quorvel_core/picture/edge_picture.hpp"

#include "quorvel_core/picture/picture_text.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::picture {

using geometry::Point;
namespace {

using geometry::Point;

constexpr double kArrowLength = 10;
constexpr double kArrowHalfWidth = 4.5;
constexpr double kMaxStrokeWidth = 12;

// The arrow head at `tip`, pointing away from `from`.
void drawArrowHead(SvgDocument& svg, Point from, Point tip, const std::string& colour) {
    const double dx = tip.x - from.x;
    const double dy = tip.y - from.y;
    const double length = std::hypot(dx, dy);
    // Two equal points give no direction and would divide by zero. The negated test also catches
    // NaN, which a plain `length <= 0` would let through.
    if (!(length > 0) || !std::isfinite(length)) return;
    const double ux = dx / length;
    const double uy = dy / length;
    const Point base{tip.x - ux * kArrowLength, tip.y - uy * kArrowLength};
    // The back corners lie on either side of the line, at right angles to it. From (0,0) to a tip
    // at (20,0), the base is (10,0) and the corners are (10,4.5) and (10,-4.5).
    const std::vector<Point> head{tip,
                                  {base.x - uy * kArrowHalfWidth, base.y + ux * kArrowHalfWidth},
                                  {base.x + uy * kArrowHalfWidth, base.y - ux * kArrowHalfWidth}};
    svg.polygon(head, "fill=\"" + colour + "\"");
}

// The point halfway along the route's length.
Point middleOf(const std::vector<Point>& points) {
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    // The distance still to walk. On the route (0,0), (10,0), (10,30) it starts at 20, the first
    // step leaves 10, and a third of the second step gives (10,10).
    double left = total / 2;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double step = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        // The second test avoids dividing zero by zero when all points coincide; the walk then
        // ends at the first point.
        if (step >= left && step > 0) {
            const double t = left / step;
            return {points[i - 1].x + (points[i].x - points[i - 1].x) * t,
                    points[i - 1].y + (points[i].y - points[i - 1].y) * t};
        }
        left -= step;
    }
    return points.front();
}

std::string dashOf(const std::string& dash) {
    if (dash == "dashed") return " stroke-dasharray=\"8 5\"";
    if (dash == "dotted") return " stroke-dasharray=\"2 4\"";
    return "";
}

}  // namespace

void drawEdge(SvgDocument& svg, const scene::Edge& edge, const std::vector<Point>& points) {
    if (points.size() < 2) return;
    const std::string colour(colourOr(edge.color.value_or(""), "#5b6472"));
    // clamp would pass NaN on, so widths that are not finite become 2 first.
    const double width = std::isfinite(edge.strokeWidth) ? std::clamp(edge.strokeWidth, 0.5, kMaxStrokeWidth) : 2;
    SvgDocument& line = svg.raw(R"(<polyline fill="none" stroke=")").raw(colour).raw(R"(" stroke-width=")");
    line.number(width).raw("\"").raw(dashOf(edge.dash)).raw(R"( points=")").points(points).raw("\"/>\n");
    if (edge.arrow) drawArrowHead(svg, points[points.size() - 2], points.back(), colour);
    if (edge.arrowStart) drawArrowHead(svg, points[1], points.front(), colour);
    if (edge.label.empty()) return;
    // The white stroke is painted under the letters and keeps them readable where the line passes
    // behind.
    svg.label(middleOf(points), fitted(edge.label, 280),
              "font-size=\"11\" fill=\"#36404a\" text-anchor=\"middle\" stroke=\"#ffffff\" stroke-width=\"3\" "
              "paint-order=\"stroke\"");
}

}  // namespace quorvel::picture
