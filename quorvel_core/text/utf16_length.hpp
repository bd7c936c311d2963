#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::text {

// The number of UTF-16 code units of a UTF-8 text: one per code point, two
// for a code point above U+FFFF. The canvas counts text lengths in these
// units. Continuation bytes never count, so input that is not valid UTF-8
// still gives a length no larger than its byte count.
std::size_t utf16Length(std::string_view utf8);

}  // namespace quorvel::text
