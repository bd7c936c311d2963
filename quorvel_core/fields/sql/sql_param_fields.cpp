/*
 * Turns a field id into a position by checking its two characters directly: "p3" gives 2, while
 * "p0", "p9" and "p10" give none.
 */
#include "quorvel_core/fields/sql/sql_param_fields.hpp"

namespace quorvel::fields {

std::optional<std::size_t> sqlParamFieldIndex(std::string_view fieldId) {
    if (fieldId.size() != 2 || fieldId[0] != 'p' || fieldId[1] < '1') return std::nullopt;
    const std::size_t index = static_cast<std::size_t>(fieldId[1] - '1');
    if (index >= kSqlParamFieldCount) return std::nullopt;
    return index;
}

}  // namespace quorvel::fields
