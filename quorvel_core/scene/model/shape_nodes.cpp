/*
 * Builds shape nodes and carries state from one node to its twin. The public constructor serves
 * the plain kinds and forwards to the protected one, which the glyph, draw and svg classes call
 * directly with their own kind. The adoptState overrides run their base's version first and then
 * copy what their own class adds. Their casts are unchecked, so the twin must be of the same class
 * as the node adopting it.
 */
#include "quorvel_core/scene/model/shape_nodes.hpp"

#include <stdexcept>

namespace quorvel::scene {

using geometry::Point;

namespace {

bool hasOwnClass(ShapeKind kind) {
    return kind == ShapeKind::glyph || kind == ShapeKind::draw || kind == ShapeKind::svg;
}

}  // namespace

ShapeNode::ShapeNode(const NodeInit& init, ShapeFields fields, ShapeKind kind)
    : ShapeNode(kind, init, std::move(fields)) {
    // Runs after the delegated constructor has finished, so the object already counts as
    // constructed and a throw here runs its destructor.
    if (hasOwnClass(kind))
        throw std::invalid_argument("ShapeNode: glyph, draw and svg shapes have classes of their own");
}

ShapeNode::ShapeNode(ShapeKind kind, const NodeInit& init, ShapeFields fields)
    : Node(init), ShapeFields(std::move(fields)), kind_(kind) {
    if (!style) style = std::make_shared<boost::json::object>();
}

bool ShapeNode::sameKindAs(const Node& other) const {
    // The base test comes first because the cast is unchecked and relies on it. Comparing kinds
    // then tells a rect from an oval, which are both plain ShapeNode objects.
    return Node::sameKindAs(other) && static_cast<const ShapeNode&>(other).kind_ == kind_;
}

void ShapeNode::adoptState(const Node& twin) {
    Node::adoptState(twin);
    // Assigns just the ShapeFields part, so kind_ stays as built. The style pointer is copied, not
    // its object: afterwards both nodes see each other's style edits.
    static_cast<ShapeFields&>(*this) = static_cast<const ShapeNode&>(twin);
}

GlyphNode::GlyphNode(const NodeInit& init, ShapeFields fields, std::string glyphName)
    : ShapeNode(ShapeKind::glyph, init, std::move(fields)), glyph(std::move(glyphName)) {}

void GlyphNode::adoptState(const Node& twin) {
    ShapeNode::adoptState(twin);
    glyph = static_cast<const GlyphNode&>(twin).glyph;
}

SvgNode::SvgNode(const NodeInit& init, ShapeFields fields, std::string markup)
    : ShapeNode(ShapeKind::svg, init, std::move(fields)), svg(std::move(markup)) {}

void SvgNode::adoptState(const Node& twin) {
    ShapeNode::adoptState(twin);
    svg = static_cast<const SvgNode&>(twin).svg;
}

DrawNode::DrawNode(const NodeInit& init, ShapeFields fields, std::vector<Point> polyline)
    : ShapeNode(ShapeKind::draw, init, std::move(fields)), points(std::move(polyline)) {}

void DrawNode::adoptState(const Node& twin) {
    ShapeNode::adoptState(twin);
    points = static_cast<const DrawNode&>(twin).points;
}

}  // namespace quorvel::scene
