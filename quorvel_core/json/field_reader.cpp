/*
 * Builds the message text for values of the wrong JSON type and tests keys for a strict true; a
 * message reads like `edge record: "x" must be a number, not string`, ending with the found kind.
 */
#include "quorvel_core/json/field_reader.hpp"

namespace quorvel::json {

std::string wrongTypeMessage(std::string_view owner, std::string_view what, std::string_view expected,
                             const boost::json::value& found) {
    std::string message(owner);
    message += ": ";
    message += what;
    message += " must be ";
    message += expected;
    message += ", not ";
    message += boost::json::to_string(found.kind());
    return message;
}

std::string quotedKey(std::string_view key) { return "\"" + std::string(key) + "\""; }

bool isTrue(const boost::json::object& doc, std::string_view key) { return isTrue(doc.if_contains(key)); }

}  // namespace quorvel::json
