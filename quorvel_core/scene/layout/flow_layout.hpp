#pragma once

#include "quorvel_core/scene/model/node.hpp"

#include <memory>
#include <vector>

namespace quorvel::scene::layout {

// Arranges the children (edges excepted) of every group among `nodes` whose
// layout is "column" or "row", in list order. A column stacks the children
// by world y (then x) at the group's left inner edge, `gap` apart, below the
// title strip (26, none for a group with a preset) and `pad`; a child with
// hAttach "both" takes the inner width. A row lines them up by world x
// (then y, then child order); a child with vAttach "both" takes the inner
// height. The group's size and child order never change; children may run
// past the group's edge.
void layoutFlows(const std::vector<std::shared_ptr<Node>>& nodes);

}  // namespace quorvel::scene::layout
