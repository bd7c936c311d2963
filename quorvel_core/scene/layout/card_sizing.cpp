/*
 * Walks a node tree and lays out each card whose parent is not a card, sharing one type-facts
 * cache across the whole walk.
 */
#include "quorvel_core/scene/layout/card_sizing.hpp"

#include "quorvel_core/scene/layout/card_layout.hpp"

namespace quorvel::scene::layout {

void sizeCards(Node& root) {
    TypeFactsCache types;
    root.walk([&types](const std::shared_ptr<Node>& node) {
        TypedNode* card = asCard(node.get());
        if (card == nullptr || asCard(card->parent()) != nullptr) return;
        layoutCard(*card, types);
    });
}

}  // namespace quorvel::scene::layout
