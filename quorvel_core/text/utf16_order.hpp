#pragma once

#include <string_view>

namespace quorvel::text {

// Orders two UTF-8 texts as their UTF-16 forms compare unit by unit, the
// order in which the canvas sorts texts. It equals code point order except
// that a code point above U+FFFF (a surrogate pair, starting at U+D800)
// sorts before U+E000 to U+FFFF. Bytes that are not valid UTF-8 count as
// U+FFFD.
bool utf16Less(std::string_view a, std::string_view b);

}  // namespace quorvel::text
