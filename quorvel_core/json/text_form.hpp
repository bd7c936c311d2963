#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace quorvel::json {

// How a JSON value reads inside a message: texts without quotes, integers
// plain, reals shortest with a decimal point, lists as "[a, b]", objects as
// "{k: v}", null as "null".
std::string textForm(const boost::json::value& value);
void appendTextForm(std::string& out, const boost::json::value& value);

// The text form of a key's value; an absent key reads as null.
std::string textFormOf(const boost::json::object& object, std::string_view key);

}  // namespace quorvel::json
