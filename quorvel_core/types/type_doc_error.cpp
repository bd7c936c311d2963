#include "quorvel_core/types/type_doc_error.hpp"

namespace quorvel::types {

namespace bj = boost::json;

std::optional<std::string> optionalText(const bj::object& doc, std::string_view key, std::string_view owner) {
    const bj::value* value = json::presentValue(doc, key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) throwWrongType(owner, key, "a string", *value);
    return std::string(value->get_string());
}

std::string textOr(const bj::object& doc, std::string_view key, std::string_view fallback, std::string_view owner) {
    return optionalText(doc, key, owner).value_or(std::string(fallback));
}

bool isTrue(const bj::object& doc, std::string_view key) {
    const bj::value* value = doc.if_contains(key);
    return value != nullptr && value->is_bool() && value->get_bool();
}

void throwWrongType(std::string_view owner, std::string_view key, std::string_view expected, const bj::value& found) {
    std::string message(owner);
    message += ": \"";
    message += key;
    message += "\" must be ";
    message += expected;
    message += ", not ";
    message += bj::to_string(found.kind());
    throw TypeDocError(message);
}

}  // namespace quorvel::types
