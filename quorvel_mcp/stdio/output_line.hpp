#pragma once

#include <string>

namespace quorvel::mcp {

// One line of standard output in up to three pieces, written together: a
// large escaped text goes out from its own buffer, between the envelope's
// text before it and after it, without being copied into one line first.
struct OutputLine {
    std::string head;
    std::string body;
    std::string tail;

    std::size_t size() const { return head.size() + body.size() + tail.size(); }
    std::string joined() const { return head + body + tail; }
};

}  // namespace quorvel::mcp
