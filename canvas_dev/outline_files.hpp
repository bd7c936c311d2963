#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {

// Code outlines stand in for what a company agent would read from a mounted
// source tree: "<data>/outlines/<agent>/<mount>.json", both names encoded
// like workspace names. Empty when there is no such file.
std::optional<std::string> readOutlineFile(const std::filesystem::path& dataFolder, std::string_view agent, std::string_view mount);

// The stored outline as an agent answers for one folder of the mount: only
// the files whose path is `folder` or lies below it. The whole outline for
// an empty folder, and the text unchanged when it is not an object with a
// list of files.
std::string outlineOfFolder(std::string text, std::string_view folder);

// Stores an outline there, creating the folders. Throws std::invalid_argument
// for a name that cannot be a file name.
void writeOutlineFile(const std::filesystem::path& dataFolder, std::string_view agent, std::string_view mount, std::string_view contents);

}  // namespace quorvel::canvas_dev
