/*
 * Narrows a view to its non-blank span without copying.
 */
#include "quorvel_core/text/trim.hpp"

namespace quorvel::text {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(kBlank);
    // Past this check a non-blank character exists, so find_last_not_of must succeed.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

}  // namespace quorvel::text
