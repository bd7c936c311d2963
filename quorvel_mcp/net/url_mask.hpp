#pragma once

#include <string>
#include <string_view>

namespace quorvel::net {

// The URL text as supplied, but with a password in its user information
// replaced by "***", so it can be shown in logs.
std::string maskedUrl(std::string_view text);

}  // namespace quorvel::net
