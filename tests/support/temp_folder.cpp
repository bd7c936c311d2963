/*
 * Creates a uniquely named folder and ties its life to the object.
 */
#include "temp_folder.hpp"

#include <stdexcept>
#include <string>

namespace quorvel::test_support {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in pattern itself.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace quorvel::test_support
