/*
 * Turns a value into text by sending numbers to formatNum and the rest to textForm.
 */
#include "quorvel_core/json/value_text.hpp"

#include "quorvel_core/json/format_num.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/json/json_values.hpp"

namespace quorvel::json {

std::string valueText(const boost::json::value& value) {
    // Applies to a top-level number only: 3.0 gives 3, while [3.0] goes through textForm and stays
    // [3.0].
    if (value.is_number()) return formatNum(value);
    return json::textForm(value);
}

std::string valueTextOr(const boost::json::object& values, std::string_view key, std::string_view fallback) {
    const boost::json::value* value = json::presentValue(values, key);
    return value != nullptr ? valueText(*value) : std::string(fallback);
}

}  // namespace quorvel::json
