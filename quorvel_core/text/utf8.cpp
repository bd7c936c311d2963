/*
 * Checks a text in one pass: ASCII is skipped in blocks of eight bytes, and everything else goes
 * to sequenceLength, whose 0 ends the scan as invalid.
 */
#include "quorvel_core/text/utf8.hpp"

#include <cstdint>

namespace quorvel::text {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence at position i, or 0.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t left = s.size() - i;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the final 0.
    if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && isContinuation(at(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The length test comes first, so at() never reads past the end.
        if (left < 3 || !isContinuation(at(1)) || !isContinuation(at(2))) return 0;
        if (lead == 0xE0 && at(1) < 0xA0) return 0;  // overlong
        if (lead == 0xED && at(1) > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(at(1)) || !isContinuation(at(2)) || !isContinuation(at(3))) return 0;
        if (lead == 0xF0 && at(1) < 0x90) return 0;  // overlong
        if (lead == 0xF4 && at(1) > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII are the common case: skip them eight bytes at a time.
        while (i + 8 <= bytes.size()) {
            std::uint64_t word;
            // Copying allows any alignment, and the mask tests the top bit of all eight bytes, so
            // byte order does not matter.
            __builtin_memcpy(&word, bytes.data() + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        // The skip may have reached the end, where sequenceLength would have no byte to read.
        if (i >= bytes.size()) break;
        const std::size_t length = sequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace quorvel::text
