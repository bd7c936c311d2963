#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace quorvel::text {

// Hashes std::string and std::string_view alike: an unordered container
// keyed by std::string, with TextHash and std::equal_to<>, is searched with
// a view, without building a string for each look-up.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace quorvel::text
