/*
 * Turns a JSON value into compact text, with no spaces or line breaks between tokens. One
 * recursive walk appends to a single string, so its stack depth follows the nesting of the value.
 * Strings and object keys share the same escaping.
 */
#include "quorvel_core/types/json_stringify.hpp"

#include "quorvel_core/types/format_num.hpp"

namespace quorvel::types {

namespace bj = boost::json;

namespace {

// Appends the text in quotes. Bytes from 0x20 up, other than the quote and backslash, are copied
// as they are, so multi-byte UTF-8 passes through unescaped and unchecked.
void appendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                // Without the cast, bytes from 0x80 up would be negative where char is signed, and
                // would be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHexDigits[(c >> 4) & 0xF];
                    out += kHexDigits[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void appendStringified(std::string& out, const bj::value& value) {
    switch (value.kind()) {
        case bj::kind::null: out += "null"; return;
        case bj::kind::bool_: out += value.get_bool() ? "true" : "false"; return;
        case bj::kind::string: appendEncoded(out, value.get_string()); return;
        case bj::kind::array: {
            out += '[';
            // Empty until the first element is written, so there is no leading or trailing comma
            // and an empty array gives [].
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
                appendEncoded(out, entry.key());
                out += ':';
                appendStringified(out, entry.value());
            }
            out += '}';
            return;
        }
        // The kinds left are the signed, unsigned and floating-point numbers.
        default: out += formatNum(value); return;
    }
}

}  // namespace

std::string jsonStringify(const bj::value& value) {
    std::string out;
    appendStringified(out, value);
    return out;
}

namespace detail {

std::string encodeJsonString(std::string_view text) {
    std::string out;
    appendEncoded(out, text);
    return out;
}

}  // namespace detail

}  // namespace quorvel::types
