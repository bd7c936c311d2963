#pragma once

#include "quorvel_core/scene/layout/card_type_facts.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <stdexcept>

namespace quorvel::scene::layout {

// Cards nested in one another's slots deeper than this are refused: the
// layout recurses through the slots, and a bound keeps a hostile workspace
// from exhausting the stack. Real cards nest a few levels.
inline constexpr int kMaxCardNesting = 200;

// Raised when a card holds cards nested deeper than kMaxCardNesting. The
// cards laid out before the error keep their new sizes.
class CardNestingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sizes a card from its type and values and lays out its slots: rebuilds
// `rows` and `slotBands`, sets `width` (a full card only grows, to fit its
// row slots) and `height`, and places and lays out the cards in its shown
// subnodes slots (children of row slots become compact, those of column
// slots full and as wide as the card allows). A card of an unknown type is
// 40 high. Children without a shown slot are left alone.
//
// A mirror resolves its target first and is laid out as a card of the
// target's type and values; a mirror without a target is an empty card 48
// high.
//
// Idempotent for unchanged inputs. Throws CardNestingError for cards nested
// too deep and types::TypeDocError for a type document of the wrong shape.
void layoutCard(TypedNode& card);

// layoutCard for one of many cards laid out in a row, reading each type
// document once for all of them (TypeFactsCache).
void layoutCard(TypedNode& card, TypeFactsCache& types);

}  // namespace quorvel::scene::layout
