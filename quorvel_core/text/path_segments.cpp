/*
 * Both functions take the path apart with split and copy its views into strings, so the results do
 * not depend on the caller's text staying alive.
 */
#include "quorvel_core/text/path_segments.hpp"

#include "quorvel_core/text/split.hpp"

namespace quorvel::text {

std::vector<std::string> pathSegments(std::string_view path) {
    std::vector<std::string> segments;
    for (const std::string_view segment : split(path, '/')) {
        if (!segment.empty()) segments.emplace_back(segment);
    }
    return segments;
}

std::optional<std::vector<std::string>> appliedPath(std::vector<std::string> folder, std::string_view relative,
                                                    AboveTop aboveTop) {
    for (const std::string_view segment : split(relative, '/')) {
        if (segment.empty() || segment == ".") continue;
        if (segment != "..") {
            folder.emplace_back(segment);
        } else if (!folder.empty()) {
            // This may also take away segments the caller passed in: folder {"a", "b"} with "../c"
            // gives {"a", "c"}.
            folder.pop_back();
        } else if (aboveTop == AboveTop::Refuse) {
            return std::nullopt;
        }
    }
    return folder;
}

}  // namespace quorvel::text
