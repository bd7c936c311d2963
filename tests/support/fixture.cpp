/*
 * Loads a fixture from the source tree as raw bytes.
 */
#include "fixture.hpp"

#include <fstream>
#include <sstream>

namespace quorvel::test_support {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string bytes = text.str();
    // Only one line feed goes: a fixture ending in two keeps the first.
    if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
    return bytes;
}

}  // namespace quorvel::test_support
