#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/scene/model/node.hpp"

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

// A drawn shape: the base of the sixteen plain shapes and of the glyph, SVG
// and freehand drawing.
class ShapeNode : public Node, public ShapeFields {
public:
    explicit ShapeNode(const NodeInit& init, ShapeFields fields = {});

protected:
    void adoptState(const Node& twin) override;
};

// The plain shapes: they differ only in how the canvas draws them.
class RectNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class OvalNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class ParallelogramNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class RhombusNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class CommentNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class CylinderNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class HexagonNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class DocumentNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class ArrowNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class StarNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class CalloutNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class BraceNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class TriangleNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class CapsuleNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class MultiDocNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };
class ManualInputNode final : public ShapeNode { public: using ShapeNode::ShapeNode; };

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
