#pragma once

#include "quorvel_core/picture/svg_document.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

namespace quorvel::picture {

// Draws a laid-out card (or mirror) at its world position: its box in the
// type's colours, the header with icon and title, one line per laid-out
// row, and the bands of its slots. Cards in the slots are drawn on their own.
void drawCard(SvgDocument& svg, const scene::TypedNode& card);

}  // namespace quorvel::picture
