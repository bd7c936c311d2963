#pragma once

#include <string>
#include <vector>

namespace quorvel::mcp {

// What a tool answers: one text. A large answer may come in the pieces it
// was made in (a scene's counts line, node lines and edge lines), which read
// as the text when joined; the answer line is escaped from them straight
// away instead of from a joined copy.
class ToolText {
public:
    ToolText(std::string text) { pieces_.push_back(std::move(text)); }
    explicit ToolText(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}

    const std::vector<std::string>& pieces() const { return pieces_; }
    std::string joined() const;

private:
    std::vector<std::string> pieces_;
};

}  // namespace quorvel::mcp
