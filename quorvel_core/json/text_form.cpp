/*
 * Renders a JSON tree as readable text by recursing through it and appending to one string, so
 * nested values need no strings of their own. Scalars other than strings go to appendJson and are
 * spelled as in JSON. The keyed lookups differ only in how they treat null.
 */
#include "quorvel_core/json/text_form.hpp"

#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/json/json_write.hpp"

namespace quorvel::json {

namespace bj = boost::json;

void appendTextForm(std::string& out, const bj::value& value) {
    switch (value.kind()) {
        // Copied without quotes or escapes, so the output can be ambiguous: ["a, b"] and ["a","b"]
        // both give [a, b].
        case bj::kind::string: out.append(value.get_string().data(), value.get_string().size()); return;
        case bj::kind::array: {
            out += '[';
            bool first = true;
            for (const auto& element : value.get_array()) {
                if (!first) out += ", ";
                first = false;
                appendTextForm(out, element);
            }
            out += ']';
            return;
        }
        case bj::kind::object: {
            out += '{';
            bool first = true;
            for (const auto& entry : value.get_object()) {
                if (!first) out += ", ";
                first = false;
                out.append(entry.key().data(), entry.key().size());
                out += ": ";
                appendTextForm(out, entry.value());
            }
            out += '}';
            return;
        }
        default: appendJson(out, value); return;
    }
}

std::string textForm(const bj::value& value) {
    std::string out;
    appendTextForm(out, value);
    return out;
}

std::string textFormOf(const bj::object& object, std::string_view key) {
    // A stored null also comes out as "null", so callers cannot tell it from an absent key.
    const bj::value* found = object.if_contains(key);
    return found ? textForm(*found) : std::string("null");
}

std::string textFormOr(const bj::object& object, std::string_view key, std::string_view fallback) {
    // Null counts as absent here, but an empty string is present and yields empty text, not the
    // fallback.
    const bj::value* value = presentValue(object, key);
    return value ? textForm(*value) : std::string(fallback);
}

}  // namespace quorvel::json
