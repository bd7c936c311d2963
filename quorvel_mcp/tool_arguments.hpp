#pragma once

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::mcp::args {

// Tool arguments are read leniently, the way the assistant's host sends them.

// "ws", "key" and other names without a default: the text form of the value,
// so an absent one reads as the text "null".
std::string named(const boost::json::object& arguments, std::string_view name);

// A text with a default: the text form when present and not null.
std::string text(const boost::json::object& arguments, std::string_view name, std::string_view fallback = "");

// Present and not null.
bool given(const boost::json::object& arguments, std::string_view name);

// The value when it is a JSON number, else none.
const boost::json::value* number(const boost::json::object& arguments, std::string_view name);
std::optional<double> numberValue(const boost::json::object& arguments, std::string_view name);

}  // namespace quorvel::mcp::args
