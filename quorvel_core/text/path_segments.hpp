#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::text {

// The non-empty segments of a "/"-separated path.
std::vector<std::string> pathSegments(std::string_view path);

// What a ".." does that finds no segment before it to take away.
enum class AboveTop {
    Stay,    // it is dropped: the path stays at the top
    Refuse,  // the whole path is refused, as it would leave the tree
};

// `folder` followed by the segments of the "/"-separated `relative`, with
// empty and "." segments dropped and each ".." taking away the segment
// before it; at the top, `aboveTop` decides. None only when refused.
std::optional<std::vector<std::string>> appliedPath(std::vector<std::string> folder, std::string_view relative,
                                                    AboveTop aboveTop);

}  // namespace quorvel::text
