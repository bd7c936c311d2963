#pragma once

#include "quorvel_core/fields/sql/sql_param_ref.hpp"

#include <string_view>
#include <vector>

namespace quorvel::fields {

// The parameter references of an SQL text, each name once, in order of first
// occurrence. Throws SqlParamError for an unknown brace kind or for a name
// used with two kinds.
std::vector<SqlParamRef> sqlParamRefs(std::string_view sql);

}  // namespace quorvel::fields
