#pragma once

#include <boost/json/array.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <string>

namespace quorvel::code_graph::detail {

// A card's size in world units, as the card layout gives it.
struct CardSize {
    double width = 0;
    double height = 0;
};

// Card id to size.
using CardSizes = boost::unordered_flat_map<std::string, CardSize>;

// The sizes of the cards in the code graph's file groups, as the card layout
// gives them when the groups are loaded with the code graph's types and laid
// out. Of all the cards that the layout cannot tell apart (CardShape) only
// the first is laid out: a copy of it is loaded into a scene of its own
// (scene::LoadedScene), which is laid out and then dropped, and the others
// take its size. Cards that share an id get the size of the last of them.
// The groups are not changed.
CardSizes measureCards(const boost::json::array& groups);

}  // namespace quorvel::code_graph::detail
