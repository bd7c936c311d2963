#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::mcp::render {

class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the whole output to standard output, or to the file at `path`.
// A file is written beside its place under a temporary name and renamed
// over it only when complete, so an earlier picture is never left half
// overwritten. Throws OutputError.
void writeOutput(const std::optional<std::string>& path, std::string_view content);

}  // namespace quorvel::mcp::render
