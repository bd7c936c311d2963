#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/scene/model/node.hpp"
#include "quorvel_core/scene/model/shape_kind.hpp"

#include <boost/json/object.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::scene {

// What every drawn shape carries. `style` and `rotation` are kept for the
// canvas; nothing here computes with them.
struct ShapeFields {
    std::optional<std::string> text = std::nullopt;
    // Held by reference: a node that adopts a twin takes over the twin's
    // object. A shape built without one gets a new empty object.
    std::shared_ptr<boost::json::object> style = nullptr;
    double rotation = 0;
};

// A drawn shape of one kind. The plain kinds are this class itself; glyph,
// draw and svg derive from it with state of their own.
class ShapeNode : public Node, public ShapeFields {
public:
    // A plain shape. Throws std::invalid_argument for glyph, draw and svg,
    // which are built as GlyphNode, DrawNode and SvgNode.
    explicit ShapeNode(const NodeInit& init, ShapeFields fields = {}, ShapeKind kind = ShapeKind::rect);

    // Fixed at construction: a reload that changes a shape's kind builds a
    // new node instead of adopting the old one.
    ShapeKind kind() const { return kind_; }

    bool sameKindAs(const Node& other) const override;

    static constexpr NodeFamily kFamily = NodeFamily::shape;
    NodeFamily family() const override { return kFamily; }

protected:
    // For the kinds with classes of their own.
    ShapeNode(ShapeKind kind, const NodeInit& init, ShapeFields fields);

    void adoptState(const Node& twin) override;

private:
    ShapeKind kind_;
};

// A pictogram, named by `glyph`.
class GlyphNode final : public ShapeNode {
public:
    GlyphNode(const NodeInit& init, ShapeFields fields, std::string glyphName = "person");

    std::string glyph;

protected:
    void adoptState(const Node& twin) override;
};

// A shape drawn from SVG markup.
class SvgNode final : public ShapeNode {
public:
    SvgNode(const NodeInit& init, ShapeFields fields, std::string markup = "");

    std::string svg;

protected:
    void adoptState(const Node& twin) override;
};

// A freehand drawing: a polyline in the node's own coordinates.
class DrawNode final : public ShapeNode {
public:
    DrawNode(const NodeInit& init, ShapeFields fields, std::vector<geometry::Point> polyline = {});

    std::vector<geometry::Point> points;

protected:
    void adoptState(const Node& twin) override;
};

}  // namespace quorvel::scene
