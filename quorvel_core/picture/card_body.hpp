#pragma once

#include "quorvel_core/picture/text_block.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"
#include "quorvel_core/types/field_def.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <cstddef>
#include <vector>

namespace quorvel::picture {

// What a card draws in its body when the layout gives it no rows (the
// content cards, which keep the height they were given):
// - a card whose type names a text field (`outputText`): that text, as
//   markdown on a "markdown" card, monospace where it holds code, else
//   plain text wrapped at word boundaries;
// - any other card: one line per field it would show, its label and its
//   value, secrets masked as on rows.
// `maxBlocks` bounds the blocks read from a long text.
std::vector<TextBlock> cardBodyBlocks(const scene::TypedNode& card, const types::NodeType& type,
                                      std::size_t maxBlocks);

// Whether a field holds code or markup that a card draws in a monospace
// face: the fields that hold SQL, scripts, commands and source text, and a
// card's text when its "mono" field is set.
bool isCodeField(const scene::TypedNode& card, const types::NodeType& type, const types::FieldDef& field);

}  // namespace quorvel::picture
