#pragma once

#include <string>
#include <string_view>

namespace quorvel::picture {

// A text cut to what `width` world units hold at the canvas's fixed advance
// of 7 units per UTF-16 unit, ending in "…" when something was cut.
std::string fitted(std::string_view text, double width);

}  // namespace quorvel::picture
