#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel::test_support {

// The whole file, its bytes as they are; empty when it cannot be read.
std::string fileText(const std::filesystem::path& path);

// Writes the text as the whole file, making its folders first.
void writeFile(const std::filesystem::path& path, std::string_view text);

}  // namespace quorvel::test_support
