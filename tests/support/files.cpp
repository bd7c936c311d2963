/*
 * Moves whole files in and out in binary mode, so that no line ending is translated and a test
 * compares the exact bytes.
 */
#include "files.hpp"

#include <fstream>
#include <sstream>

namespace quorvel::test_support {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace quorvel::test_support
