#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace quorvel::json {

// Compact JSON: no spaces, characters outside ASCII written as they are,
// integers plain and reals in their shortest round-trip form with a decimal
// point or an exponent (240.0, not 2.4E2).
std::string toJson(const boost::json::value& value);
void appendJson(std::string& out, const boost::json::value& value);

// The same with two-space indentation, one entry per line.
std::string toPrettyJson(const boost::json::value& value);

// Shortest text that reads back as the same double; always marked as a real.
// Non-finite values have no JSON form and are written as null.
void appendReal(std::string& out, double value);

// A JSON string literal, quotes included.
void appendQuoted(std::string& out, std::string_view text);

// The same literal without its quotes: what goes between them.
void appendEscaped(std::string& out, std::string_view text);
// Its length in bytes, for reserving a buffer before a large text.
std::size_t escapedLength(std::string_view text);

}  // namespace quorvel::json
