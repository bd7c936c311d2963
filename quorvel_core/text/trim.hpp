#pragma once

#include <string_view>

namespace quorvel::text {

// The text without leading and trailing ASCII white space (space, tab, line
// feed, vertical tab, form feed, carriage return).
std::string_view trimmed(std::string_view text);

}  // namespace quorvel::text
