#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

// Cuts a byte stream into lines ending at "\n", "\r\n" or a lone "\r". A "\r"
// at the end of a chunk is held until the next byte shows whether "\n" follows.
class LineSplitter {
public:
    // Appends the lines completed by this chunk to `lines`.
    void feed(std::string_view chunk, std::vector<std::string>& lines);
    // At end of input: the last line without an ending, if any.
    void finish(std::vector<std::string>& lines);

private:
    std::string partial_;
    bool afterCarriageReturn_ = false;
};

}  // namespace quorvel::mcp
