#include "quorvel_core/scene/model/shape_nodes.hpp"

namespace quorvel::scene {

using geometry::Point;

ShapeNode::ShapeNode(const NodeInit& init, ShapeFields fields) : Node(init), ShapeFields(std::move(fields)) {
    if (!style) style = std::make_shared<boost::json::object>();
}

void ShapeNode::adoptState(const Node& twin) {
    Node::adoptState(twin);
    static_cast<ShapeFields&>(*this) = static_cast<const ShapeNode&>(twin);
}

GlyphNode::GlyphNode(const NodeInit& init, ShapeFields fields, std::string glyphName)
    : ShapeNode(init, std::move(fields)), glyph(std::move(glyphName)) {}

void GlyphNode::adoptState(const Node& twin) {
    ShapeNode::adoptState(twin);
    glyph = static_cast<const GlyphNode&>(twin).glyph;
}

SvgNode::SvgNode(const NodeInit& init, ShapeFields fields, std::string markup)
    : ShapeNode(init, std::move(fields)), svg(std::move(markup)) {}

void SvgNode::adoptState(const Node& twin) {
    ShapeNode::adoptState(twin);
    svg = static_cast<const SvgNode&>(twin).svg;
}

DrawNode::DrawNode(const NodeInit& init, ShapeFields fields, std::vector<Point> polyline)
    : ShapeNode(init, std::move(fields)), points(std::move(polyline)) {}

void DrawNode::adoptState(const Node& twin) {
    ShapeNode::adoptState(twin);
    points = static_cast<const DrawNode&>(twin).points;
}

}  // namespace quorvel::scene
