/*
 * Cuts a text into views at each separator.
 */
#include "quorvel_core/text/split.hpp"

#include <algorithm>

namespace quorvel::text {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The test is <= because a trailing separator leaves start at text.size(), where one last
    // empty part is due.
    while (start <= text.size()) {
        const auto end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace quorvel::text
