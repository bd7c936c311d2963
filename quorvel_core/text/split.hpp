#pragma once

#include <string_view>
#include <vector>

namespace quorvel::text {

// The parts of `text` between the separators, empty parts included: "a,,b"
// gives "a", "", "b", and "" gives one empty part. The parts view `text`.
std::vector<std::string_view> split(std::string_view text, char separator);

}  // namespace quorvel::text
