#include "canvas_dev/local_outline.hpp"

#include "canvas_dev/import_scan.hpp"
#include "canvas_dev/source_files.hpp"
#include "canvas_dev/tag_outline.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;
namespace fs = std::filesystem;

struct FileHead {
    std::int64_t lines = 0;
    std::string head;  // the part the import scan reads
};

// Counts the lines of the whole file but keeps only its head.
std::optional<FileHead> readFileHead(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    FileHead result;
    std::array<char, 65536> buffer;
    char last = '\n';
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        result.lines += std::count(buffer.data(), buffer.data() + got, '\n');
        last = buffer[got - 1];
        const auto room = kImportScanBytes - std::min(kImportScanBytes, result.head.size());
        result.head.append(buffer.data(), std::min(room, got));
    }
    if (in.bad()) return std::nullopt;
    if (last != '\n') ++result.lines;  // a last line without a line feed
    return result;
}

// A path relative to the root names a file of the tree when it is a regular
// file reached without symlinks, as the file search finds them.
TreeFileTest treeFileTestFor(const fs::path& root) {
    return [root](const std::string& relative) {
        const fs::path lexical = root / relative;
        std::error_code error;
        return fs::is_regular_file(lexical, error) && fs::canonical(lexical, error) == lexical && !error;
    };
}

bj::array importsOf(const SourceFile& file, std::string_view head, const TreeFileTest& isTreeFile) {
    bj::array imports;
    for (const auto& spec : scanImports(head, file.language)) {
        const auto target = resolveImport(spec, file.path, file.language, isTreeFile);
        if (target) imports.emplace_back(relativeImportPath(file.path, *target));
    }
    return imports;
}

// The tags of each file, by the path that ctags was given.
std::map<std::string, std::vector<const bj::object*>> tagsByPath(const std::vector<bj::object>& tags) {
    std::map<std::string, std::vector<const bj::object*>> byPath;
    for (const auto& tag : tags) {
        const auto* path = tag.if_contains("path");
        if (path && path->is_string()) byPath[std::string(path->get_string())].push_back(&tag);
    }
    return byPath;
}

}  // namespace

bj::object outlineMountedPath(const MountedPath& where, const LocalOutlineLimits& limits) {
    const SourceFiles found = findSourceFiles(where.root, where.target, limits.maxFiles);
    bj::array problems;
    if (found.leftOut > 0)
        problems.emplace_back(std::to_string(found.leftOut) + " files over the limit of " + std::to_string(limits.maxFiles) + " left out");
    if (found.badNames > 0) problems.emplace_back(std::to_string(found.badNames) + " files with names that are not UTF-8 left out");

    std::vector<fs::path> absolute;
    for (const auto& file : found.files) absolute.push_back(where.root / file.path);
    const auto tags = runCtags(absolute, limits.ctags);
    const auto byPath = tagsByPath(tags);
    const auto isTreeFile = treeFileTestFor(where.root);

    bj::array files;
    for (std::size_t i = 0; i < found.files.size(); ++i) {
        const SourceFile& file = found.files[i];
        const auto head = readFileHead(absolute[i]);
        if (!head) {
            problems.emplace_back("cannot read " + file.path);
            continue;
        }
        bj::object entry{{"path", file.path}, {"lang", languageName(file.language)}, {"lines", head->lines}};
        entry["imports"] = importsOf(file, head->head, isTreeFile);
        const auto fileTags = byPath.find(absolute[i].string());
        addTagSymbols(entry, fileTags == byPath.end() ? std::vector<const bj::object*>{} : fileTags->second, file.language);
        files.push_back(std::move(entry));
    }
    bj::object outline{{"ok", true}, {"files", std::move(files)}};
    if (!problems.empty()) outline["problems"] = std::move(problems);
    return outline;
}

}  // namespace quorvel::canvas_dev
