#include "quorvel_core/text/utf16_prefix.hpp"

namespace quorvel::text {
namespace {

// Bytes of the UTF-8 sequence that starts with `lead`. Continuation bytes
// never start a sequence in valid input; counting them as one byte keeps the
// walk moving on input that is not.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string_view utf16Prefix(std::string_view utf8, std::size_t maxUnits) {
    // Every code point takes at least one byte per UTF-16 unit.
    if (utf8.size() <= maxUnits) return utf8;
    std::size_t bytes = 0;
    std::size_t units = 0;
    while (bytes < utf8.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(utf8[bytes]));
        const std::size_t codeUnits = length == 4 ? 2 : 1;
        if (units + codeUnits > maxUnits) break;
        units += codeUnits;
        bytes += length;
    }
    return utf8.substr(0, bytes);
}

}  // namespace quorvel::text
