/*
 * Reduces the references reported by the scanner to one per name, using a map from each name to
 * its position in the result list.
 */
#include "quorvel_core/fields/sql/sql_params.hpp"

#include "quorvel_core/fields/sql/sql_param_scan.hpp"

#include <unordered_map>

namespace quorvel::fields {

std::vector<SqlParamRef> sqlParamRefs(std::string_view sql) {
    std::vector<SqlParamRef> refs;
    std::unordered_map<std::string, std::size_t> indexByName;
    scanSqlParams(sql, [&](const SqlParamRef& ref) {
        // refs.size() is read before the push, so it is the position a new reference is about to
        // take; for a repeated name the map keeps the old position.
        auto [entry, added] = indexByName.try_emplace(ref.name, refs.size());
        if (added) {
            refs.push_back(ref);
            return;
        }
        const std::string& firstKind = refs[entry->second].kind;
        if (firstKind != ref.kind) {
            throw SqlParamError("параметр " + ref.name + " встречается и как " + firstKind + ", и как " + ref.kind);
        }
    });
    return refs;
}

}  // namespace quorvel::fields
