#pragma once

#include "quorvel_core/fields/sql/sql_param_ref.hpp"

#include <functional>
#include <string_view>

namespace quorvel::fields {

// Finds the parameter references of an SQL text in one pass and calls
// `onParam` with each, in order of occurrence. References inside quoted
// strings ('...', "..." with backslash and doubled-quote escapes), quoted
// identifiers (`...`), line comments (-- and #) and block comments are
// ignored, as are casts (::), assignments (:=) and colons glued to a name
// character (10:30). An unterminated quote or comment runs to the end of the
// text. Throws SqlParamError for a brace parameter of an unknown kind.
void scanSqlParams(std::string_view sql, const std::function<void(const SqlParamRef&)>& onParam);

}  // namespace quorvel::fields
