#pragma once

#include <string>
#include <string_view>

namespace quorvel::text {

// The bytes in base64 (RFC 4648, with padding), the form in which JSON
// messages carry binary content such as an image.
std::string base64(std::string_view bytes);

}  // namespace quorvel::text
