#include "quorvel_core/picture/scene_svg.hpp"

#include "quorvel_core/picture/card_picture.hpp"
#include "quorvel_core/picture/edge_picture.hpp"
#include "quorvel_core/picture/shape_picture.hpp"
#include "quorvel_core/picture/svg_document.hpp"

namespace quorvel::picture {
namespace {

using geometry::Rect;

// What a thing draws beyond its box: strokes, arrow heads and an edge's
// label half a line above and below its route. A window takes in what lies
// this close, so that a band of a tiled picture draws the parts that reach
// into it.
constexpr double kDrawnBeyondBox = 16;

Rect widened(const Rect& window) {
    return {window.left - kDrawnBeyondBox, window.top - kDrawnBeyondBox, window.width + 2 * kDrawnBeyondBox,
            window.height + 2 * kDrawnBeyondBox};
}

void drawNode(SvgDocument& svg, const scene::Node& node) {
    if (const auto* card = dynamic_cast<const scene::TypedNode*>(&node)) return drawCard(svg, *card);
    if (const auto* shape = dynamic_cast<const scene::ShapeNode*>(&node)) return drawShape(svg, *shape);
    if (const auto* link = dynamic_cast<const scene::LinkNode*>(&node)) return drawLink(svg, *link);
}

// The overview's blocks: a group as a pale frame, anything else as a plain
// grey box (without an outline, which at a pixel or two a card would be all
// noise, and a PNG several times larger).
void drawBlock(SvgDocument& svg, const PictureItems::Node& item, bool group) {
    svg.rect(item.box, 0, group ? R"(fill="#f3f5f8" stroke="#9aa5b1")" : R"(fill="#8f9ba8")");
}

}  // namespace

std::string sceneSvg(const scene::Scene& scene) {
    const PictureItems items(scene);
    return windowSvg(items, items.bounds(), PictureDetail::full);
}

std::string windowSvg(const PictureItems& items, const Rect& window, PictureDetail detail) {
    const Rect near = widened(window);
    const bool full = detail == PictureDetail::full;
    SvgDocument svg(window);
    svg.rect(window, 0, "fill=\"#ffffff\"");
    for (const PictureItems::Node& group : items.groups()) {
        if (!touches(group.box, near)) continue;
        if (full) drawGroup(svg, dynamic_cast<const scene::GroupNode&>(*group.node));
        else drawBlock(svg, group, true);
    }
    for (const PictureItems::Node& other : items.others()) {
        if (!touches(other.box, near)) continue;
        if (full) drawNode(svg, *other.node);
        else drawBlock(svg, other, false);
    }
    if (!full) return std::move(svg).finish();
    for (const PictureItems::Edge& edge : items.edges())
        if (touches(edge.box, near)) drawEdge(svg, *edge.edge, edge.points);
    return std::move(svg).finish();
}

}  // namespace quorvel::picture
