/*
 * Blanks comments in a single forward pass. Literals are stepped over whole, so comment marks in
 * them are kept, and comments are overwritten in place, so the result has the length and the line
 * feeds of the source.
 */
#include "canvas_dev/source_comments.hpp"

namespace quorvel::canvas_dev {
namespace {

// The end may be npos, for a line comment with no line feed after it; the size check bounds the
// loop.
void blank(std::string& text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < text.size(); ++i) {
        if (text[i] != '\n') text[i] = ' ';
    }
}

// Where a literal opened at `at` ends (one past its closing quote).
std::size_t literalEnd(std::string_view text, std::size_t at) {
    const char quote = text[at];
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == quote) {
            return i + 1;
        } else if (text[i] == '\n' && quote != '`') {
            return i;
        }
    }
    return text.size();
}

}  // namespace

std::string withoutComments(std::string_view source) {
    std::string text(source);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '"' || c == '\'' || c == '`') {
            i = literalEnd(text, i);
        } else if (c == '/' && next == '/') {
            const std::size_t end = text.find('\n', i);
            blank(text, i, end);
            i = end == std::string::npos ? text.size() : end;
        } else if (c == '/' && next == '*') {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos ? text.size() : close + 2;
            blank(text, i, end);
            i = end;
        } else {
            ++i;
        }
    }
    return text;
}

}  // namespace quorvel::canvas_dev
