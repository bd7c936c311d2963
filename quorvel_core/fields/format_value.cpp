#include "quorvel_core/fields/format_value.hpp"

#include "quorvel_core/fields/json_stringify.hpp"
#include "quorvel_core/json/value_text.hpp"
#include "quorvel_core/text/utf16_prefix.hpp"

namespace quorvel::fields {

namespace {

constexpr std::string_view kEllipsis = "...";

}  // namespace

std::string formatFieldValue(const boost::json::value& value, std::size_t maxLength) {
    const std::string text = value.is_structured() ? jsonStringify(value) : json::valueText(value);
    if (text::utf16Prefix(text, maxLength).size() >= text.size()) return text;
    const std::size_t keep = maxLength > kEllipsis.size() ? maxLength - kEllipsis.size() : 0;
    return std::string(text::utf16Prefix(text, keep)) + std::string(kEllipsis);
}

}  // namespace quorvel::fields
