#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {

// Names that arrive in requests (workspace, agent and mount names) become file
// names by keeping only the bytes a-z, 0-9, "_" and "-" and writing every
// other byte as "%XX" (upper-case hex). The result never holds "/" or ".", so
// no name, not even "." or "..", can step outside its folder, and upper and
// lower case stay apart on file systems that fold case.
//
// Empty: the name is empty or its encoded form is too long for a file name.
std::optional<std::string> fileStemFor(std::string_view name);

// The name back from a stem; empty when the stem is not exactly what
// fileStemFor writes (so stray files in the data folder are ignored).
std::optional<std::string> nameFromFileStem(std::string_view stem);

}  // namespace quorvel::canvas_dev
