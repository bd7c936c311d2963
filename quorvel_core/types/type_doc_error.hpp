#pragma once

#include "quorvel_core/json/json_values.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::types {

// Raised when a type document holds a value of the wrong JSON type where a
// view needs a specific one. Type documents come from workspaces that anyone
// may have written, so this is an expected failure the caller can catch.
class TypeDocError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Typed reads of one key. JSON null counts as an absent key everywhere, so
// documents written by tools that emit null for "unset" read the same.
// `owner` names the document in error messages ("node type", "field").

std::optional<std::string> optionalText(const boost::json::object& doc, std::string_view key, std::string_view owner);

std::string textOr(const boost::json::object& doc, std::string_view key, std::string_view fallback,
                   std::string_view owner);

// True only for the JSON value true; any other value, or none, is false.
bool isTrue(const boost::json::object& doc, std::string_view key);

[[noreturn]] void throwWrongType(std::string_view owner, std::string_view key, std::string_view expected,
                                 const boost::json::value& found);

}  // namespace quorvel::types
