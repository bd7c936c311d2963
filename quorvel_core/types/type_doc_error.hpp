#pragma once

#include "quorvel_core/json/field_reader.hpp"

#include <boost/json/object.hpp>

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

// Typed reads of one type document's keys; `owner` names the document in
// error messages ("node type", "field").
using TypeDocReader = json::FieldReader<TypeDocError>;

// Throws TypeDocError: `owner: "key" must be <expected>, not <kind>`.
[[noreturn]] void throwWrongType(std::string_view owner, std::string_view key, std::string_view expected,
                                 const boost::json::value& found);

}  // namespace quorvel::types
