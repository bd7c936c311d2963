#pragma once

#include <filesystem>
#include <string_view>

namespace quorvel::mcp {

// Stores the application token as token + "\n" in tokenFile, readable and
// writable by the owner alone, and returns the file's absolute path.
//
// Missing parent folders are created with mode 700. The token goes into
// "<absolute path>.tmp-<pid>" first, created exclusively with mode 600,
// written and synced, and is then renamed over the target: an existing
// token file is only ever replaced by a complete new one. Once created, the
// temporary file is removed again on any failure; one that already exists
// makes the save fail and is left alone, since it is not ours.
//
// Throws std::filesystem::filesystem_error for file system failures and
// std::runtime_error when the permissions cannot be restricted.
std::filesystem::path saveTokenFile(const std::filesystem::path& tokenFile, std::string_view token);

}  // namespace quorvel::mcp
