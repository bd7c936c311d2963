#pragma once

#include "quorvel_core/code_graph/code_graph_measure.hpp"

#include <boost/json/array.hpp>

namespace quorvel::code_graph::detail {

// Places the code graph's file groups, in place. Inside each group the
// cards are stacked under a title strip at their measured sizes (cards
// without a measured size keep the width 260 and their own height), and the
// group is sized around them. The groups then run left to right in rows of
// ⌈√G⌉ groups, 80 apart; each row starts 60 below the tallest group of the
// row above. Whole numbers are written as JSON integers.
void arrangeGroups(boost::json::array& groups, const CardSizes& sizes);

}  // namespace quorvel::code_graph::detail
