#pragma once

#include "quorvel_core/scene/model/typed_node.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <string_view>

namespace quorvel::scene::layout {

// Card widths come from character counts, never from fonts: every UTF-16
// code unit of a text advances the same few world units.
inline constexpr double kCharAdvance = 7;

// World units taken by a text at the fixed advance.
double textWidth(std::string_view utf8);

// The width of a compact card: room for its title or its longest value
// text (hidden and panel fields included), bounded to 72..180.
double compactWidth(const TypedNode& card, const types::NodeType& type);

// The width of a collapsed card, room for its collapsed label, bounded to 90..320.
double collapsedWidth(const TypedNode& card, const types::NodeType& type);

}  // namespace quorvel::scene::layout
