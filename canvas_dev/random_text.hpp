#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {

// Secrets and codes from the system's cryptographic random source.

// `bytes` random bytes as lower-case hex.
std::string randomHex(std::size_t bytes);

// `count` characters drawn evenly from `alphabet` (at most 256 characters).
std::string randomFrom(std::string_view alphabet, std::size_t count);

}  // namespace quorvel::canvas_dev
