/*
 * Recognises values that must stay hidden, by fixed pairs of kind and key or by the field's own
 * mark.
 */
#include "quorvel_core/fields/hidden_value.hpp"

namespace quorvel::fields {

bool isHiddenValue(std::string_view kind, std::string_view key) {
    if (kind == "secret") return key == "cipher" || key == "plain";
    return kind == "access" && key == "password";
}

bool isHiddenField(std::string_view typeId, const types::FieldDef& field) {
    if (isHiddenValue(typeId, field.id())) return true;
    const boost::json::value* secret = field.raw().if_contains("secret");
    // Only the boolean true marks a field; a text "true" does not.
    return secret != nullptr && secret->is_bool() && secret->get_bool();
}

}  // namespace quorvel::fields
