#include "canvas_dev/local_outline.hpp"

#include "canvas_dev/ctags_batches.hpp"
#include "canvas_dev/file_io.hpp"
#include "canvas_dev/import_scan.hpp"
#include "canvas_dev/source_files.hpp"
#include "canvas_dev/source_tree.hpp"
#include "canvas_dev/tag_outline.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <unordered_map>

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;
namespace fs = std::filesystem;

// What the outline needs of a file before ctags runs.
struct FileHead {
    std::int64_t lines = 0;
    std::uintmax_t bytes = 0;
    bool binary = false;  // holds a NUL byte: no source text of these languages does
    std::string head;     // the part the import scan reads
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
        result.bytes += got;
        result.binary = result.binary || std::find(buffer.data(), buffer.data() + got, '\0') != buffer.data() + got;
        last = buffer[got - 1];
        const auto room = kImportScanBytes - std::min(kImportScanBytes, result.head.size());
        result.head.append(buffer.data(), std::min(room, got));
    }
    if (in.bad()) return std::nullopt;
    if (last != '\n') ++result.lines;  // a last line without a line feed
    return result;
}

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kMebibyte = std::size_t{1} << 20;
    if (bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// One outline being built: the files read, their problems, their tags.
class OutlineBuilder {
public:
    OutlineBuilder(const MountedPath& where, const LocalOutlineLimits& limits) : where_(where), limits_(limits) {}

    bj::object build(std::optional<SourceLanguage> only) {
        const auto deadline = std::chrono::steady_clock::now() + limits_.ctags.timeout;
        SourceFiles found = findSourceFiles(where_.root, where_.target, limits_.maxFiles, only);
        reportLeftOut(found);
        readHeads(found.files);
        tags_ = ctagsInBatches(ctagsInputs(), limits_.ctags, deadline, limits_.filesPerCtagsRun);
        for (const CtagsFileFailure& failure : tags_.failures) {
            problems_.emplace_back(read_[ctagsFiles_[failure.index]].file.path + ": " + failure.reason);
        }
        bj::array files;
        for (const ReadFile& file : read_) files.push_back(entryOf(file));
        bj::object outline{{"ok", true}, {"files", std::move(files)}};
        if (!problems_.empty()) outline["problems"] = std::move(problems_);
        return outline;
    }

private:
    // The head itself is dropped once its imports are scanned, so that a
    // large tree's heads are never held at once.
    struct ReadFile {
        SourceFile file;
        std::int64_t lines = 0;
        std::vector<std::string> importSpecs;
        bool symbolsRead = true;  // false when ctags is not given the file
    };

    void reportLeftOut(const SourceFiles& found) {
        if (found.leftOut > 0)
            problems_.emplace_back(std::to_string(found.leftOut) + " files over the limit of " + std::to_string(limits_.maxFiles) + " left out");
        if (found.badNames > 0) problems_.emplace_back(std::to_string(found.badNames) + " files with names that are not UTF-8 left out");
    }

    // Binary files are left out; a file too large for ctags is drawn
    // without its symbols.
    void readHeads(const std::vector<SourceFile>& files) {
        for (const SourceFile& file : files) {
            std::optional<FileHead> head = readFileHead(where_.root / file.path);
            if (!head) {
                problems_.emplace_back(file.path + ": cannot be read");
                continue;
            }
            if (head->binary) {
                problems_.emplace_back(file.path + ": binary content, not a source file");
                continue;
            }
            tree_.add(file.path);
            if (file.language == SourceLanguage::Java) tree_.addJavaPackage(file.path, javaPackageOf(head->head));
            ReadFile read{file, head->lines, scanImports(head->head, file.language)};
            if (head->bytes > limits_.maxFileBytes) {
                problems_.emplace_back(file.path + ": larger than " + sizeText(limits_.maxFileBytes) + ", symbols not read");
                read.symbolsRead = false;
            }
            read_.push_back(std::move(read));
        }
    }

    std::vector<fs::path> ctagsInputs() {
        std::vector<fs::path> inputs;
        for (std::size_t i = 0; i < read_.size(); ++i) {
            if (!read_[i].symbolsRead) continue;
            ctagsFiles_.push_back(i);
            inputs.push_back(where_.root / read_[i].file.path);
        }
        return inputs;
    }

    bj::array importsOf(const ReadFile& read) const {
        bj::array imports;
        for (const auto& spec : read.importSpecs) {
            for (const std::string& target : resolveImport(spec, read.file.path, read.file.language, tree_)) {
                if (target == read.file.path) continue;
                bj::value path(relativeImportPath(read.file.path, target));
                // "a.b.C" and "a.b.C.Inner" name one file, which is one import.
                if (std::find(imports.begin(), imports.end(), path) == imports.end()) imports.push_back(std::move(path));
            }
        }
        return imports;
    }

    bj::object entryOf(const ReadFile& read) {
        bj::object entry{{"path", read.file.path}, {"lang", languageName(read.file.language)}, {"lines", read.lines}};
        entry["imports"] = importsOf(read);
        addTagSymbols(entry, tagsOf(read.file.path), read.file.language, sourceFor(read));
        return entry;
    }

    // The text that the outline reads beside ctags' tags: the whole file
    // for the languages whose class members ctags loses track of.
    std::string sourceFor(const ReadFile& read) const {
        if (!read.symbolsRead || !needsSource(read.file.language)) return {};
        return readFileIfExists(where_.root / read.file.path).value_or(std::string());
    }

    // The tags of one file, by the path ctags was given.
    std::vector<const bj::object*> tagsOf(const std::string& relativePath) {
        if (tagsByPath_.empty()) indexTags();
        const auto found = tagsByPath_.find((where_.root / relativePath).string());
        return found == tagsByPath_.end() ? std::vector<const bj::object*>{} : found->second;
    }

    void indexTags() {
        for (const auto& tag : tags_.tags) {
            const auto* path = tag.if_contains("path");
            if (path && path->is_string()) tagsByPath_[std::string(path->get_string())].push_back(&tag);
        }
    }

    const MountedPath& where_;
    const LocalOutlineLimits& limits_;
    SourceTree tree_;
    std::vector<ReadFile> read_;
    std::vector<std::size_t> ctagsFiles_;  // index into read_ of each file given to ctags
    BatchedTags tags_;
    std::unordered_map<std::string, std::vector<const bj::object*>> tagsByPath_;
    bj::array problems_;
};

}  // namespace

bj::object outlineMountedPath(const MountedPath& where, const LocalOutlineLimits& limits, std::optional<SourceLanguage> only) {
    return OutlineBuilder(where, limits).build(only);
}

}  // namespace quorvel::canvas_dev
