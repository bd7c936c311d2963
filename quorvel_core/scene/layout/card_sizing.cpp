#include "quorvel_core/scene/layout/card_sizing.hpp"

#include "quorvel_core/scene/layout/card_layout.hpp"

namespace quorvel::scene::layout {

void sizeCards(Node& root) {
    TypeFactsCache types;
    root.walk([&types](const std::shared_ptr<Node>& node) {
        auto* card = dynamic_cast<TypedNode*>(node.get());
        if (card == nullptr || dynamic_cast<const TypedNode*>(card->parent()) != nullptr) return;
        layoutCard(*card, types);
    });
}

}  // namespace quorvel::scene::layout
