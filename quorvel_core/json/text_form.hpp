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

// The lenient read of a key as text: the text form of its value whatever its
// JSON type, `fallback` when the key is absent or null. (FieldReader::text is
// the strict one: it refuses a value that is not a string.)
std::string textFormOr(const boost::json::object& object, std::string_view key, std::string_view fallback);

}  // namespace quorvel::json
