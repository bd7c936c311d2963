#pragma once

#include "quorvel_core/picture/svg_document.hpp"
#include "quorvel_core/scene/model/edge.hpp"

namespace quorvel::picture {

// An edge along its route (`points`, in world coordinates), with its colour,
// width and dash, arrow heads where it has them and its label at the middle.
void drawEdge(SvgDocument& svg, const scene::Edge& edge, const std::vector<geometry::Point>& points);

}  // namespace quorvel::picture
