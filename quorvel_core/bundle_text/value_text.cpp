/*
 * Tests the pointer before the value behind it, so a null pointer and a JSON null both give empty
 * text.
 */
#include "quorvel_core/bundle_text/value_text.hpp"

#include "quorvel_core/json/text_form.hpp"

namespace quorvel::bundle_text {

bool isPresent(const boost::json::value* value) { return value && !value->is_null(); }

std::string textFormOrEmpty(const boost::json::value* value) {
    return isPresent(value) ? json::textForm(*value) : std::string();
}

}  // namespace quorvel::bundle_text
