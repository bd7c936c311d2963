#pragma once

#include "quorvel_core/picture/svg_document.hpp"
#include "quorvel_core/scene/edge.hpp"

namespace quorvel::picture {

// The points an edge is drawn through, in world coordinates: its drawn
// route, or straight between its ends' borders while it has none.
std::vector<scene::Point> edgePicturePoints(const scene::Edge& edge);

// An edge through `points` (edgePicturePoints), with its colour, width and
// dash, arrow heads where it has them and its label at the middle.
void drawEdge(SvgDocument& svg, const scene::Edge& edge, const std::vector<scene::Point>& points);

}  // namespace quorvel::picture
