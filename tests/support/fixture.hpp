#pragma once

#include <string>

namespace quorvel::test_support {

// A file of tests/fixtures/ without its final line feed; empty when missing.
std::string fixture(const std::string& name);

}  // namespace quorvel::test_support
