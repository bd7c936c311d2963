#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace quorvel::json {

// A card value read as text, the way the card's rules compare it: texts as
// they are, numbers as formatNum writes them (3 for 3.0), booleans "true" and
// "false", anything else in its text form.
std::string valueText(const boost::json::value& value);

// The text of `values[key]`, or `fallback` when the key is absent or null.
std::string valueTextOr(const boost::json::object& values, std::string_view key, std::string_view fallback);

}  // namespace quorvel::json
