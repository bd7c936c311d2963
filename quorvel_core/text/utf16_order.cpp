#include "quorvel_core/text/utf16_order.hpp"

#include <unicode/utf8.h>

#include <cstdint>

namespace quorvel::text {
namespace {

// The code point's place in UTF-16 order: code points from U+E000 to U+FFFF
// move above every surrogate pair; the rest keep code point order, which
// UTF-16 keeps among them too.
std::int32_t utf16Rank(UChar32 codePoint) {
    constexpr UChar32 kAboveSurrogates = 0xE000;
    constexpr UChar32 kFirstSupplementary = 0x10000;
    constexpr std::int32_t kPastLastCodePoint = 0x110000;
    if (codePoint >= kAboveSurrogates && codePoint < kFirstSupplementary) return codePoint + kPastLastCodePoint;
    return codePoint;
}

}  // namespace

bool utf16Less(std::string_view a, std::string_view b) {
    const auto* aBytes = reinterpret_cast<const std::uint8_t*>(a.data());
    const auto* bBytes = reinterpret_cast<const std::uint8_t*>(b.data());
    const auto aLength = static_cast<std::int32_t>(a.size());
    const auto bLength = static_cast<std::int32_t>(b.size());
    std::int32_t i = 0;
    std::int32_t j = 0;
    while (i < aLength && j < bLength) {
        UChar32 aPoint = 0;
        UChar32 bPoint = 0;
        U8_NEXT_OR_FFFD(aBytes, i, aLength, aPoint);
        U8_NEXT_OR_FFFD(bBytes, j, bLength, bPoint);
        if (aPoint != bPoint) return utf16Rank(aPoint) < utf16Rank(bPoint);
    }
    return i == aLength && j < bLength;
}

}  // namespace quorvel::text
