#pragma once

#include "quorvel_core/scene/model/node.hpp"

#include <string_view>

namespace quorvel::scene {

// The record `type` a node is loaded from: "group", "typed", "mirror",
// "link", "edge" or a shape kind such as "oval" or "arrow-shape". A record
// of no or an unknown type loads as a rectangle and so reads "rect".
std::string_view recordKind(const Node& node);

}  // namespace quorvel::scene
