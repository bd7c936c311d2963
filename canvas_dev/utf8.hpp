#pragma once

#include <string_view>

namespace quorvel::canvas_dev {

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace quorvel::canvas_dev
