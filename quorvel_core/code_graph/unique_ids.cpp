/*
 * Claims an id by inserting it into one set, where the insert itself tells whether the id was
 * still free.
 */
#include "quorvel_core/code_graph/unique_ids.hpp"

namespace quorvel::code_graph::detail {

const std::string& UniqueIds::claim(std::string_view wanted) {
    if (const auto [id, isNew] = taken_.emplace(wanted); isNew) return *id;
    // Three claims of "a" give "a", "a-2" and "a-3".
    for (std::size_t n = 2;; ++n) {
        if (const auto [id, isNew] = taken_.insert(std::string(wanted) + "-" + std::to_string(n)); isNew) return *id;
    }
}

}  // namespace quorvel::code_graph::detail
