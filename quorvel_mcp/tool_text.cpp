/*
 * Joins the pieces in order, summing their sizes first so that appending never regrows the string.
 */
#include "quorvel_mcp/tool_text.hpp"

namespace quorvel::mcp {

std::string ToolText::joined() const {
    std::size_t size = 0;
    for (const std::string& piece : pieces_) size += piece.size();
    std::string text;
    text.reserve(size);
    for (const std::string& piece : pieces_) text += piece;
    return text;
}

}  // namespace quorvel::mcp
