#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

// The languages a source tree outline reads, by how imports are written.
enum class SourceLanguage { C, Cpp, Python, JavaScript, TypeScript, Java };

// The outline's name for a language ("c", "cpp", "python", ...).
std::string languageName(SourceLanguage language);

// The language of a name that languageName gives; none for another name.
std::optional<SourceLanguage> languageNamed(std::string_view name);

// The names languageNamed knows, ", "-separated, for messages.
std::string languageNames();

struct SourceFile {
    std::string path;  // relative to the mount's root, "/" as separator
    SourceLanguage language;
};

struct SourceFiles {
    std::vector<SourceFile> files;  // in path order, at most the limit
    std::size_t leftOut = 0;        // source files over the limit
    std::size_t badNames = 0;       // source files whose path is not UTF-8, which no outline can carry
};

// The source files at or under `target` (a file or a directory inside
// `root`), by file name extension. Symlinks are skipped, so that nothing
// outside the mount is read, and so are hidden folders and node_modules,
// which hold tools' and packages' files rather than the project's. With
// `only`, the files of that language's family alone: C with C++ (headers
// serve both), JavaScript with TypeScript (projects mix them).
SourceFiles findSourceFiles(const std::filesystem::path& root, const std::filesystem::path& target, std::size_t limit,
                            std::optional<SourceLanguage> only = std::nullopt);

}  // namespace quorvel::canvas_dev
