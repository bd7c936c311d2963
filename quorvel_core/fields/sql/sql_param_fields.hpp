#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::fields {

// The parameter fields of an "sql-query" card, "p1" to "p8".
constexpr std::size_t kSqlParamFieldCount = 8;

// The position (0 for "p1") of an "sql-query" parameter field, or none when
// the id names none.
std::optional<std::size_t> sqlParamFieldIndex(std::string_view fieldId);

}  // namespace quorvel::fields
