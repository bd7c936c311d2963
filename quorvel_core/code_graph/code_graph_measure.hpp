#pragma once

#include <boost/json/array.hpp>

#include <string>
#include <unordered_map>

namespace quorvel::code_graph::detail {

// A card's size in world units, as the card layout gives it.
struct CardSize {
    double width = 0;
    double height = 0;
};

// Card id to size.
using CardSizes = std::unordered_map<std::string, CardSize>;

// The sizes of the file and class cards in the code graph's file groups:
// the groups are loaded, with the code graph's types, into a scene of their
// own (scene::LoadedScene), which is laid out and then dropped. Cards that
// share an id get the size of the last of them. The groups are lent to the
// load, not copied, and come back unchanged, also when the load or the
// layout throws.
CardSizes measureCards(boost::json::array& groups);

}  // namespace quorvel::code_graph::detail
