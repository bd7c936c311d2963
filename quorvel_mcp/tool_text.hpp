#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel::mcp {

// An image a tool shows ahead of its text.
struct ToolImage {
    std::string base64;  // the image's bytes
    std::string mimeType;
};

// What a tool answers: one text, after an image for the picture tool. A large answer may come in the pieces it
// was made in (a scene's counts line, node lines and edge lines), which read
// as the text when joined; the answer line is escaped from them straight
// away instead of from a joined copy.
class ToolText {
public:
    ToolText(std::string text) { pieces_.push_back(std::move(text)); }
    explicit ToolText(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
    ToolText(ToolImage image, std::string text) : image_(std::move(image)) { pieces_.push_back(std::move(text)); }

    const std::vector<std::string>& pieces() const { return pieces_; }
    std::string joined() const;
    const std::optional<ToolImage>& image() const { return image_; }

private:
    std::vector<std::string> pieces_;
    std::optional<ToolImage> image_;
};

}  // namespace quorvel::mcp
