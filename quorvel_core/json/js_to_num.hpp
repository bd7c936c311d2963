#pragma once

#include <boost/json/value.hpp>

namespace quorvel::json {

// Lenient number conversion for card values, which users type as text as
// often as they wire numbers: none and null give 0, numbers stay as they
// are, true/false give 1/0, a text is trimmed and read as a decimal or "0x"
// hexadecimal integer or a decimal real ("Infinity", "NaN" included; blank
// gives 0), a list of one element reads as that element and an empty list as
// 0. Anything else gives NaN.
double jsToNum(const boost::json::value* value);
double jsToNum(const boost::json::value& value);

}  // namespace quorvel::json
