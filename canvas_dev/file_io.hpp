#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {

// The whole file, or empty when there is no regular file at `path`.
// Throws std::system_error when it exists but cannot be read.
std::optional<std::string> readFileIfExists(const std::filesystem::path& path);

// Replaces `path` so that readers see either the old or the new contents,
// never a part: the text goes to a fresh temporary file in the same folder
// (created exclusively, owner-only), is flushed to disk, then renamed over
// `path`. Throws std::system_error; the temporary file is removed on failure.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace quorvel::canvas_dev
