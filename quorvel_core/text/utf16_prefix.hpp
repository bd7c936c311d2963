#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::text {

// The longest prefix of a UTF-8 text that spans at most `maxUnits` UTF-16
// code units, the unit in which the canvas counts text lengths. The prefix
// ends on a code point boundary: a code point above U+FFFF (two units) that
// would straddle the limit is left out whole rather than split into a lone
// surrogate, so the prefix may hold one unit fewer than the limit.
std::string_view utf16Prefix(std::string_view utf8, std::size_t maxUnits);

}  // namespace quorvel::text
