#pragma once

#include "quorvel_core/scene/model/node.hpp"

namespace quorvel::scene::layout {

// Lays out every card of the tree under `root` (root included) that does
// not sit directly inside another card, in walk order; a card inside a card
// is laid out by its parent. Mirrors resolve first (MirrorNode::layout).
// Throws what a card's layout throws.
void sizeCards(Node& root);

}  // namespace quorvel::scene::layout
