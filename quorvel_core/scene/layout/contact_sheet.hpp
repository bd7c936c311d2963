#pragma once

#include "quorvel_core/scene/model/node.hpp"

#include <memory>
#include <vector>

namespace quorvel::scene::layout {

// Arranges the children (edges excepted) of every contact-sheet group among
// `nodes`, in list order, in a grid of equal cells: 8 of margin around and
// between the cells, below the group's 26 high title strip, with about as
// many columns as keep the cells as wide as tall relative to the sheet.
// Each child takes its cell's position and size. A group whose inner size
// is not a positive finite number, or whose cells would be 4 or less in
// either direction, is left exactly as it was. Never changes the group's
// own size.
void layoutContactSheets(const std::vector<std::shared_ptr<Node>>& nodes);

}  // namespace quorvel::scene::layout
