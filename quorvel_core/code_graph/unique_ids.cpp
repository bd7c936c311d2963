#include "quorvel_core/code_graph/unique_ids.hpp"

namespace quorvel::code_graph::detail {

std::string UniqueIds::claim(std::string wanted) {
    if (taken_.insert(wanted).second) return wanted;
    for (std::size_t n = 2;; ++n) {
        std::string suffixed = wanted + "-" + std::to_string(n);
        if (taken_.insert(suffixed).second) return suffixed;
    }
}

}  // namespace quorvel::code_graph::detail
