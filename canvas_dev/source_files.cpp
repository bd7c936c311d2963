/*
 * Collects the source files at or below a target, told apart by extension, and translates
 * languages to and from their names. findSourceFiles walks first and then narrows: by language
 * family if one is asked for, by valid UTF-8 path, and after sorting by the limit, counting the
 * files that the last two drop. File system errors are not reported; they end the walk with the
 * files found up to then.
 */
#include "canvas_dev/source_files.hpp"

#include "quorvel_core/text/utf8.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

namespace quorvel::canvas_dev {
namespace {

namespace fs = std::filesystem;

// The match is case-sensitive: "a.cpp" is found and "a.CPP" is not.
std::optional<SourceLanguage> languageOf(const fs::path& file) {
    static const std::map<std::string, SourceLanguage, std::less<>> byExtension = {
        {".c", SourceLanguage::C},           {".h", SourceLanguage::Cpp},          {".cc", SourceLanguage::Cpp},
        {".cpp", SourceLanguage::Cpp},       {".cxx", SourceLanguage::Cpp},        {".hh", SourceLanguage::Cpp},
        {".hpp", SourceLanguage::Cpp},       {".hxx", SourceLanguage::Cpp},        {".py", SourceLanguage::Python},
        {".js", SourceLanguage::JavaScript}, {".mjs", SourceLanguage::JavaScript}, {".cjs", SourceLanguage::JavaScript},
        {".jsx", SourceLanguage::JavaScript}, {".ts", SourceLanguage::TypeScript}, {".tsx", SourceLanguage::TypeScript},
        {".mts", SourceLanguage::TypeScript}, {".cts", SourceLanguage::TypeScript}, {".java", SourceLanguage::Java},
    };
    const auto found = byExtension.find(file.extension().string());
    if (found == byExtension.end()) return std::nullopt;
    return found->second;
}

bool isSkippedFolder(const fs::path& folder) {
    const std::string name = folder.filename().string();
    return name.starts_with('.') || name == "node_modules";
}

void addIfSource(const fs::path& root, const fs::path& file, std::vector<SourceFile>& found) {
    const auto language = languageOf(file);
    // Paths are stored relative to root with forward slashes, whatever the platform.
    if (language) found.push_back(SourceFile{file.lexically_relative(root).generic_string(), *language});
}

std::vector<SourceFile> allSourceFiles(const fs::path& root, const fs::path& target) {
    std::vector<SourceFile> found;
    std::error_code error;
    // symlink_status does not follow links, so a linked file is not taken as a source, here or in
    // the walk.
    if (fs::is_regular_file(fs::symlink_status(target, error))) {
        addIfSource(root, target, found);
        return found;
    }
    // With a missing target the error is set here, the loop does not run and the list stays empty.
    fs::recursive_directory_iterator walk(target, fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        const auto status = walk->symlink_status(error);
        if (error) break;
        // Must happen before the next increment, which would otherwise enter the folder. The
        // target itself is not tested, so one named ".github" is still walked.
        if (fs::is_directory(status) && isSkippedFolder(walk->path())) walk.disable_recursion_pending();
        if (fs::is_regular_file(status)) addIfSource(root, walk->path(), found);
    }
    return found;
}

// languageNamed and languageNames go through this array, so a language missing from it cannot be
// asked for by name.
constexpr SourceLanguage kLanguages[] = {SourceLanguage::C,          SourceLanguage::Cpp,        SourceLanguage::Python,
                                         SourceLanguage::JavaScript, SourceLanguage::TypeScript, SourceLanguage::Java};

// Which languages one outline of a language takes.
int familyOf(SourceLanguage language) {
    switch (language) {
        // A .h file is taken as C++ whatever project it is in, so the two go together: asking for
        // C keeps "a.h" and "b.cpp" too.
        case SourceLanguage::C:
        case SourceLanguage::Cpp:
            return 0;
        case SourceLanguage::JavaScript:
        case SourceLanguage::TypeScript:
            return 1;
        case SourceLanguage::Python:
            return 2;
        case SourceLanguage::Java:
            return 3;
    }
    return -1;
}

}  // namespace

std::optional<SourceLanguage> languageNamed(std::string_view name) {
    for (const SourceLanguage language : kLanguages) {
        if (languageName(language) == name) return language;
    }
    return std::nullopt;
}

std::string languageNames() {
    std::string names;
    for (const SourceLanguage language : kLanguages) names += (names.empty() ? "" : ", ") + languageName(language);
    return names;
}

std::string languageName(SourceLanguage language) {
    switch (language) {
        case SourceLanguage::C:
            return "c";
        case SourceLanguage::Cpp:
            return "cpp";
        case SourceLanguage::Python:
            return "python";
        case SourceLanguage::JavaScript:
            return "javascript";
        case SourceLanguage::TypeScript:
            return "typescript";
        case SourceLanguage::Java:
            return "java";
    }
    return "";
}

SourceFiles findSourceFiles(const fs::path& root, const fs::path& target, std::size_t limit, std::optional<SourceLanguage> only) {
    SourceFiles result{allSourceFiles(root, target), 0, 0};
    if (only) {
        std::erase_if(result.files, [&](const SourceFile& file) { return familyOf(file.language) != familyOf(*only); });
    }
    // Runs after the language filter, so with a language given badNames counts files of its family
    // alone.
    const auto badNames = std::remove_if(result.files.begin(), result.files.end(), [](const SourceFile& file) { return !text::isValidUtf8(file.path); });
    result.badNames = static_cast<std::size_t>(result.files.end() - badNames);
    result.files.erase(badNames, result.files.end());
    // Sorted before the cut, since directory order is unspecified and would otherwise decide which
    // files are kept.
    std::sort(result.files.begin(), result.files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    if (result.files.size() > limit) {
        // With 120 files and a limit of 100, leftOut is 20 and the first 100 paths stay.
        result.leftOut = result.files.size() - limit;
        result.files.resize(limit);
    }
    return result;
}

}  // namespace quorvel::canvas_dev
