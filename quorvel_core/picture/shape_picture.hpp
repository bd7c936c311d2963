#pragma once

#include "quorvel_core/picture/svg_document.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/model/link_node.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"

namespace quorvel::picture {

// A drawn shape by its kind, in its style's colours, with its text in the middle.
void drawShape(SvgDocument& svg, const scene::ShapeNode& shape);

// A group with a frame: its box and a title strip with its name. A group
// without a frame only holds its children and draws nothing.
void drawGroup(SvgDocument& svg, const scene::GroupNode& group);

// A link: a dashed box naming the node it stands for.
void drawLink(SvgDocument& svg, const scene::LinkNode& link);

}  // namespace quorvel::picture
