#pragma once

#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace quorvel::fields {

// Compact JSON as a card shows a structured value: no spaces or line breaks,
// numbers as formatNum writes them (so 3.0 reads 3 and non-finite numbers
// read Infinity or NaN), objects in their key order. Not meant to be read
// back: it is display text. Texts are JSON string literals: quotes, backslash
// and control characters escaped (\b \t \n \f \r, others as \u00xx in lower
// case); the solidus and all characters outside ASCII are written as they are.
std::string jsonStringify(const boost::json::value& value);

}  // namespace quorvel::fields
