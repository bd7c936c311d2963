#pragma once

#include <boost/json/value.hpp>

#include <cstddef>
#include <string>

namespace quorvel::fields {

// The width of a value on a card row, in UTF-16 code units.
constexpr std::size_t kValueTextMaxLength = 80;

// A card value as one line of text: objects and arrays as jsonStringify
// writes them, numbers as formatNum does, other values in their text form.
// A text longer than `maxLength` UTF-16 code units keeps its first
// `maxLength` - 3 units (none when `maxLength` is below 3) followed by "...".
// A character outside the Basic Multilingual Plane that would be cut in half
// is left out whole, so such a result may be one unit shorter.
std::string formatFieldValue(const boost::json::value& value, std::size_t maxLength = kValueTextMaxLength);

}  // namespace quorvel::fields
