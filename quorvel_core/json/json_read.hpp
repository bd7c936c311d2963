#pragma once

#include <boost/json/value.hpp>

#include <stdexcept>
#include <string_view>

namespace quorvel::json {

// Raised when a text is not one complete, strictly UTF-8 JSON value.
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses one JSON document. Reals are read from their text with correct
// rounding (the stock parser can land on a neighbouring double, which would
// shift stored coordinates on every write-back).
boost::json::value parseJson(std::string_view text);

// Like parseJson, but yields false instead of throwing.
bool tryParseJson(std::string_view text, boost::json::value& out);

}  // namespace quorvel::json
