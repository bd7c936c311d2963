#pragma once

#include <string>
#include <string_view>

namespace quorvel::text {

// The text with every UTF-16 code unit that is not an ASCII letter or digit
// or one of `alsoKept` replaced by "_": one "_" per character, two for a
// character above U+FFFF (a surrogate pair). Stable ids and namespaces are
// made this way, so the rule may never change.
std::string asciiIdentifier(std::string_view utf8, std::string_view alsoKept);

}  // namespace quorvel::text
