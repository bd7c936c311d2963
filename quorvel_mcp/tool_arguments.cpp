/*
 * Reads tool arguments by name without throwing for an absent one: names without a default go
 * through their text form, while the optional readers fall back or yield none.
 */
#include "quorvel_mcp/tool_arguments.hpp"

#include "quorvel_core/json/text_form.hpp"

namespace quorvel::mcp::args {

namespace bj = boost::json;

std::string named(const bj::object& arguments, std::string_view name) { return json::textFormOf(arguments, name); }

std::string text(const bj::object& arguments, std::string_view name, std::string_view fallback) {
    // given() comes first because at() throws for an absent name; an explicit null also takes the
    // fallback.
    return given(arguments, name) ? json::textForm(arguments.at(name)) : std::string(fallback);
}

bool given(const bj::object& arguments, std::string_view name) {
    const bj::value* value = arguments.if_contains(name);
    return value && !value->is_null();
}

const bj::value* number(const bj::object& arguments, std::string_view name) {
    const bj::value* value = arguments.if_contains(name);
    // A numeric string such as "5" is not a number here.
    return value && value->is_number() ? value : nullptr;
}

std::optional<double> numberValue(const bj::object& arguments, std::string_view name) {
    const bj::value* value = number(arguments, name);
    if (!value) return std::nullopt;
    // Integers convert too: 5 reads as 5.0.
    return value->to_number<double>();
}

}  // namespace quorvel::mcp::args
