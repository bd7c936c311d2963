/*
 * Cuts chunks into lines, carrying an unfinished line and a trailing "\r" from one feed() to the
 * next.
 */
#include "quorvel_mcp/line_splitter.hpp"

namespace quorvel::mcp {

void LineSplitter::feed(std::string_view chunk, std::vector<std::string>& lines) {
    std::size_t start = 0;
    // "a\r" followed by "\nb\n" gives "a" at once and then "b": the leading "\n" belongs to the
    // line already delivered, and reading it again would add an empty line.
    if (afterCarriageReturn_ && !chunk.empty() && chunk.front() == '\n') start = 1;
    if (!chunk.empty()) afterCarriageReturn_ = false;
    for (std::size_t i = start; i < chunk.size(); ++i) {
        const char c = chunk[i];
        if (c != '\n' && c != '\r') continue;
        partial_.append(chunk.data() + start, i - start);
        lines.push_back(std::move(partial_));
        partial_.clear();
        if (c == '\r') {
            if (i + 1 == chunk.size()) afterCarriageReturn_ = true;
            else if (chunk[i + 1] == '\n') ++i;
        }
        start = i + 1;
    }
    if (start < chunk.size()) partial_.append(chunk.data() + start, chunk.size() - start);
}

void LineSplitter::finish(std::vector<std::string>& lines) {
    if (!partial_.empty()) lines.push_back(std::move(partial_));
    partial_.clear();
    afterCarriageReturn_ = false;
}

}  // namespace quorvel::mcp
