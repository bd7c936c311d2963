#pragma once

#include "quorvel_core/picture/text_block.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvel::picture {

// A markdown text (CommonMark with GitHub's tables, strikethrough and task
// lists) as text blocks: headings larger and bold, emphasis italic, strong
// bold, code spans and code blocks monospace, list items indented behind
// their bullet or number, quotes indented and italic, table rows as cells
// between " | ". Links show their text, images their alternative text, raw
// HTML as written. Parsing stops after `maxBlocks` blocks.
std::vector<TextBlock> markdownBlocks(std::string_view markdown, std::size_t maxBlocks);

}  // namespace quorvel::picture
