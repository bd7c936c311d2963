/*
 * Renders a value as text, choosing the JSON form for objects and arrays, and then cuts it to the
 * width of a card row.
 */
#include "quorvel_core/fields/format_value.hpp"

#include "quorvel_core/fields/json_stringify.hpp"
#include "quorvel_core/json/value_text.hpp"
#include "quorvel_core/text/shortened.hpp"

namespace quorvel::fields {

namespace {

constexpr std::string_view kEllipsis = "...";

}  // namespace

std::string formatFieldValue(const boost::json::value& value, std::size_t maxLength) {
    const std::string text = value.is_structured() ? jsonStringify(value) : json::valueText(value);
    // The check keeps the unsigned subtraction from wrapping: 80 keeps 77 units, 2 keeps none.
    const std::size_t keep = maxLength > kEllipsis.size() ? maxLength - kEllipsis.size() : 0;
    return text::shortened(text, maxLength, keep, kEllipsis);
}

}  // namespace quorvel::fields
