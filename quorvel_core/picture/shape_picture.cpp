/*
 * Draws shapes, groups and links as SVG elements. A shape's colours are read from its style, its
 * kind then selects the outline, and the label is written last so that it lies on top; groups and
 * links have fixed colours. Most outlines are corner lists in fractions of the box, which at turns
 * into world coordinates, so they stretch with the box.
 */
#include "quorvel_core/picture/shape_picture.hpp"

#include "quorvel_core/picture/picture_text.hpp"
#include "quorvel_core/picture/readable_colour.hpp"
#include "quorvel_core/scene/layout/group_title.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace quorvel::picture {

namespace {

namespace bj = boost::json;
using geometry::Point;
using geometry::Rect;

constexpr double kTextInset = 8;

// The fallback serves for a missing style, a missing key, a value that is not a string and a
// string that colourOr turns down. The result is pasted into attribute text as it is, so a style's
// string has to pass through colourOr first.
std::string styleColour(const scene::ShapeNode& shape, const char* key, std::string_view fallback) {
    if (!shape.style) return std::string(fallback);
    const bj::value* value = shape.style->if_contains(key);
    if (value == nullptr || !value->is_string()) return std::string(fallback);
    return std::string(colourOr(value->get_string(), fallback));
}

// The style's own text colour when it names one, else dark or light,
// whichever reads on the fill.
std::string shapeTextColour(const scene::ShapeNode& shape, std::string_view fill) {
    // The temporary string from styleColour lives until the end of this expression, and the chosen
    // view may point into it, so the copy has to be made here.
    return std::string(readableTextColour(fill, styleColour(shape, "color", "")));
}

// The fractions run rightwards and downwards from the top left corner: (0.5, 1) is the middle of
// the lower edge.
Point at(const Rect& box, double u, double v) { return {box.left + box.width * u, box.top + box.height * v}; }

std::vector<Point> outline(const Rect& box, std::initializer_list<std::pair<double, double>> corners) {
    std::vector<Point> points;
    for (const auto& [u, v] : corners) points.push_back(at(box, u, v));
    return points;
}

// Ten corners, 36 degrees apart, alternate between the tips at reach 0.5 and the notches at 0.2.
// The angle starts at minus a quarter turn because y grows downwards, which puts the first tip at
// (0.5, 0).
std::vector<Point> star(const Rect& box) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double reach = i % 2 == 0 ? 0.5 : 0.2;
        points.push_back(at(box, 0.5 + reach * std::cos(angle), 0.5 + reach * std::sin(angle)));
    }
    return points;
}

// A document's lower edge is a wave, drawn as a polyline of short steps.
std::vector<Point> documentOutline(const Rect& box) {
    std::vector<Point> points = outline(box, {{0, 0}, {1, 0}, {1, 0.85}});
    constexpr int kSteps = 16;
    for (int i = 0; i <= kSteps; ++i) {
        // The wave runs from right to left, going on from the last corner at (1, 0.85), so the
        // polygon does not cross itself. It swings between 0.77 at u = 0.75 and 0.93 at u = 0.25,
        // and so stays inside the box.
        const double u = 1 - static_cast<double>(i) / kSteps;
        points.push_back(at(box, u, 0.85 + 0.08 * std::sin(u * 2 * std::numbers::pi)));
    }
    return points;
}

// Two sheets of 94% size, offset by the other 6%, together fill the box exactly. The front one is
// drawn second to cover the back one.
void drawMultidoc(SvgDocument& svg, const Rect& box, const std::string& style) {
    const Rect back{box.left + box.width * 0.06, box.top, box.width * 0.94, box.height * 0.94};
    const Rect front{box.left, box.top + box.height * 0.06, box.width * 0.94, box.height * 0.94};
    svg.polygon(documentOutline(back), style);
    svg.polygon(documentOutline(front), style);
}

// The body spans the centres of the two ellipses: a box of 100 by 80 gets a lid of min(24, 25) =
// 24, so the body starts 12 below the top and is 56 high. The upper ellipse comes last, which
// leaves its whole rim visible.
void drawCylinder(SvgDocument& svg, const Rect& box, const std::string& style) {
    const double lid = std::min(box.height * 0.3, box.width * 0.25);
    svg.rect({box.left, box.top + lid / 2, box.width, box.height - lid}, 0, style);
    svg.ellipse({box.left, box.bottom() - lid, box.width, lid}, style);
    svg.ellipse({box.left, box.top, box.width, lid}, style);
}

// An open line takes no fill, so the style is cut from its first " stroke" on and a fill of none
// put before it. The style must contain that text, as the one built in drawShape does; otherwise
// substr throws.
void drawBrace(SvgDocument& svg, const Rect& box, const std::string& style) {
    svg.polyline(outline(box, {{1, 0}, {0.5, 0.05}, {0.5, 0.45}, {0, 0.5}, {0.5, 0.55}, {0.5, 0.95}, {1, 1}}),
                 "fill=\"none\"" + style.substr(style.find(" stroke")));
}

// The points are relative to the drawing's own position and are shifted by it, not scaled to the
// box. Only the stroke colour is taken from the style; the line has its own width.
void drawFreehand(SvgDocument& svg, const scene::DrawNode& drawing, const std::string& stroke) {
    std::vector<Point> points;
    points.reserve(drawing.points.size());
    for (const Point& point : drawing.points) points.push_back({drawing.worldX() + point.x, drawing.worldY() + point.y});
    svg.polyline(points, "fill=\"none\" stroke=\"" + stroke + "\" stroke-width=\"2\"");
}

// The shape's outline by its kind. A switch with no default, so that the
// compiler names a kind this picture does not draw.
void drawOutline(SvgDocument& svg, const scene::ShapeNode& shape, const std::string& style, const std::string& stroke) {
    using Kind = scene::ShapeKind;
    const Rect box = shape.bounds();
    switch (shape.kind()) {
    case Kind::rect: return svg.rect(box, 4, style);
    // Drawn from markup or pictures that a picture of the scene does not embed.
    case Kind::glyph:
    case Kind::svg: return svg.rect(box, 4, style + " stroke-dasharray=\"4 3\"");
    // The cast is unchecked: a shape reporting this kind must be a DrawNode.
    case Kind::draw: return drawFreehand(svg, static_cast<const scene::DrawNode&>(shape), stroke);
    case Kind::oval: return svg.ellipse(box, style);
    // Half the shorter side as radius makes the short ends half circles: 120 by 40 gets 20.
    case Kind::capsule: return svg.rect(box, std::min(box.width, box.height) / 2, style);
    case Kind::rhombus: return svg.polygon(outline(box, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}), style);
    case Kind::parallelogram: return svg.polygon(outline(box, {{0.15, 0}, {1, 0}, {0.85, 1}, {0, 1}}), style);
    case Kind::hexagon:
        return svg.polygon(outline(box, {{0.2, 0}, {0.8, 0}, {1, 0.5}, {0.8, 1}, {0.2, 1}, {0, 0.5}}), style);
    case Kind::triangle: return svg.polygon(outline(box, {{0.5, 0}, {1, 1}, {0, 1}}), style);
    case Kind::manualInput: return svg.polygon(outline(box, {{0, 0.25}, {1, 0}, {1, 1}, {0, 1}}), style);
    // The shaft fills the height from 0.3 to 0.7, and the head takes the last 35% of the width.
    case Kind::arrow:
        return svg.polygon(
            outline(box, {{0, 0.3}, {0.65, 0.3}, {0.65, 0}, {1, 0.5}, {0.65, 1}, {0.65, 0.7}, {0, 0.7}}), style);
    case Kind::comment: return svg.polygon(outline(box, {{0, 0}, {0.85, 0}, {1, 0.2}, {1, 1}, {0, 1}}), style);
    // The body ends at three quarters of the height; the rest is left to the tail, whose tip is at
    // (0.25, 1).
    case Kind::callout:
        return svg.polygon(
            outline(box, {{0, 0}, {1, 0}, {1, 0.75}, {0.45, 0.75}, {0.25, 1}, {0.3, 0.75}, {0, 0.75}}), style);
    case Kind::star: return svg.polygon(star(box), style);
    case Kind::document: return svg.polygon(documentOutline(box), style);
    case Kind::multidoc: return drawMultidoc(svg, box, style);
    case Kind::cylinder: return drawCylinder(svg, box, style);
    case Kind::brace: return drawBrace(svg, box, style);
    }
}

// A glyph node shows its glyph whatever its text says. For other shapes an empty text counts as
// none and gives way to the name; without a name there is no label.
std::optional<std::string> shapeText(const scene::ShapeNode& shape) {
    if (const auto* glyph = dynamic_cast<const scene::GlyphNode*>(&shape)) return glyph->glyph;
    if (shape.text && !shape.text->empty()) return shape.text;
    return shape.name;
}

}  // namespace

void drawShape(SvgDocument& svg, const scene::ShapeNode& shape) {
    const Rect box = shape.bounds();
    const std::string fill = styleColour(shape, "fill", "#f7f8fa");
    const std::string stroke = styleColour(shape, "stroke", "#69707a");
    const std::string style = "fill=\"" + fill + "\" stroke=\"" + stroke + "\" stroke-width=\"1.5\"";
    drawOutline(svg, shape, style, stroke);
    const std::optional<std::string> text = shapeText(shape);
    if (!text) return;
    // The y given is the text's baseline, so it sits a little below the middle. In a box up to 23
    // wide, the insets leave no more than one unit's advance and fitted returns an empty text.
    svg.label({box.left + box.width / 2, box.top + box.height / 2 + 4}, fitted(*text, box.width - 2 * kTextInset),
              "font-size=\"12\" fill=\"" + shapeTextColour(shape, fill) + "\" text-anchor=\"middle\"");
}

void drawGroup(SvgDocument& svg, const scene::GroupNode& group) {
    // A group without a frame draws nothing, its title included.
    if (!group.frame) return;
    const Rect box = group.bounds();
    svg.rect(box, 8, "fill=\"#f3f5f8\" fill-opacity=\"0.6\" stroke=\"#9aa3ae\" stroke-width=\"1.2\"");
    // Capped so that the strip does not hang out below a group lower than the strip.
    const double strip = std::min(scene::layout::kGroupTitleStrip, box.height);
    svg.rect({box.left, box.top, box.width, strip}, 8, "fill=\"#dde3ea\"");
    svg.label({box.left + kTextInset, box.top + 16}, fitted(group.name.value_or(group.id), box.width - 2 * kTextInset),
              "font-size=\"13\" font-weight=\"bold\" fill=\"#36404a\"");
}

void drawLink(SvgDocument& svg, const scene::LinkNode& link) {
    const Rect box = link.bounds();
    svg.rect(box, 6, "fill=\"#ffffff\" stroke=\"#7b8794\" stroke-dasharray=\"5 3\"");
    // The arrow is joined on before fitting, so it counts towards the width. A link without a name
    // shows its target's key.
    svg.label({box.left + kTextInset, box.top + box.height / 2 + 4},
              fitted("→ " + link.name.value_or(link.targetKey), box.width - 2 * kTextInset),
              "font-size=\"12\" fill=\"#36404a\"");
}

}  // namespace quorvel::picture
