/*
 * Writes a JSON value as compact display text by walking it depth first. Each nested call appends
 * to the same string, so the text of inner arrays and objects is never built separately and
 * copied.
 */
#include "quorvel_core/fields/json_stringify.hpp"

#include "quorvel_core/json/format_num.hpp"
#include "quorvel_core/json/json_write.hpp"

namespace quorvel::fields {

namespace bj = boost::json;

namespace {

void appendStringified(std::string& out, const bj::value& value) {
    switch (value.kind()) {
        case bj::kind::null: out += "null"; return;
        case bj::kind::bool_: out += value.get_bool() ? "true" : "false"; return;
        case bj::kind::string: json::appendQuoted(out, value.get_string()); return;
        case bj::kind::array: {
            out += '[';
            // Empty before the first element and a comma from then on, so [1,2] has no trailing
            // comma and an empty array gives "[]".
            const char* separator = "";
            for (const bj::value& element : value.get_array()) {
                out += separator;
                separator = ",";
                appendStringified(out, element);
            }
            out += ']';
            return;
        }
        case bj::kind::object: {
            out += '{';
            const char* separator = "";
            for (const auto& entry : value.get_object()) {
                out += separator;
                separator = ",";
                json::appendQuoted(out, entry.key());
                out += ':';
                appendStringified(out, entry.value());
            }
            out += '}';
            return;
        }
        // Only the three number kinds are left here: signed, unsigned and double.
        default: out += json::formatNum(value); return;
    }
}

}  // namespace

std::string jsonStringify(const bj::value& value) {
    std::string out;
    appendStringified(out, value);
    return out;
}

}  // namespace quorvel::fields
