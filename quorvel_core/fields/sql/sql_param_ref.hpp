#pragma once

#include <stdexcept>
#include <string>

namespace quorvel::fields {

// One parameter reference of an SQL query: `kind` is "value" for the colon
// form (:name) and "ident", "dir", "int" or "raw" for the brace form
// ({name:kind}).
struct SqlParamRef {
    std::string kind;
    std::string name;

    friend bool operator==(const SqlParamRef&, const SqlParamRef&) = default;
};

// A query whose parameter references cannot be used: an unknown brace kind,
// or one name used with two kinds. The message is shown to the user as is.
class SqlParamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quorvel::fields
