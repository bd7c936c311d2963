#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::text {

// `text` whole when it spans at most `maxUnits` UTF-16 code units; else its
// longest prefix of at most `keptUnits` units (utf16Prefix) followed by
// `marker`. Callers choose where the marker goes: keptUnits = maxUnits minus
// the marker's units keeps the result within maxUnits; keptUnits = maxUnits
// puts the marker past it.
std::string shortened(std::string_view text, std::size_t maxUnits, std::size_t keptUnits, std::string_view marker);

}  // namespace quorvel::text
