#include "canvas_dev/import_scan.hpp"

#include "canvas_dev/source_comments.hpp"
#include "quorvel_core/text/join.hpp"
#include "quorvel_core/text/path_segments.hpp"
#include "quorvel_core/text/split.hpp"
#include "quorvel_core/text/trim.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvel::canvas_dev {
namespace {

using Segments = std::vector<std::string>;

// Collects specifications once each, up to the limit.
class ImportList {
public:
    void add(std::string spec) {
        if (spec.empty() || specs_.size() >= kMaxImportsPerFile) return;
        if (std::find(specs_.begin(), specs_.end(), spec) == specs_.end()) specs_.push_back(std::move(spec));
    }
    std::vector<std::string> take() { return std::move(specs_); }

private:
    std::vector<std::string> specs_;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Drops `word` and the blanks after it from the front of text; false when
// text does not begin with it as a whole word.
bool consumeWord(std::string_view& text, std::string_view word) {
    if (!text.starts_with(word) || (text.size() > word.size() && isIdentifierChar(text[word.size()]))) return false;
    text.remove_prefix(word.size());
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    return true;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// #include "file"
void scanIncludes(std::string_view text, ImportList& imports) {
    for (auto line : linesOf(text)) {
        line = text::trimmed(line);
        if (!line.starts_with('#')) continue;
        line.remove_prefix(1);
        line = text::trimmed(line);
        if (!consumeWord(line, "include") || !line.starts_with('"')) continue;
        const auto close = line.find('"', 1);
        if (close != std::string_view::npos) imports.add(std::string(line.substr(1, close - 1)));
    }
}

// Python's "from X import (a,\n b)" and "\" continuations make one logical
// line of several; a few lines are enough for any import.
constexpr std::size_t kMaxJoinedLines = 64;

std::string logicalLineAt(const std::vector<std::string_view>& lines, std::size_t& index) {
    std::string joined(lines[index]);
    const bool opensParen = joined.find('(') != std::string::npos;
    for (std::size_t joinedLines = 1; index + 1 < lines.size() && joinedLines < kMaxJoinedLines; ++joinedLines) {
        const bool escapedEnd = text::trimmed(joined).ends_with('\\');
        if (!escapedEnd && !(opensParen && joined.find(')') == std::string::npos)) break;
        if (escapedEnd) joined.erase(joined.rfind('\\'), 1);
        joined += ' ';
        joined += lines[++index];
    }
    return joined;
}

// The imported names of "a as b, (c, d)"; only plain identifiers count.
std::vector<std::string> importedNames(std::string_view names) {
    std::vector<std::string> result;
    for (std::string_view name : text::split(names, ',')) {
        while (!name.empty() && (name.front() == '(' || isSpace(name.front()))) name.remove_prefix(1);
        const auto nameEnd = std::find_if_not(name.begin(), name.end(), isIdentifierChar);
        name = name.substr(0, static_cast<std::size_t>(nameEnd - name.begin()));
        if (!name.empty()) result.emplace_back(name);
    }
    return result;
}

// from .module import names
void scanPythonLine(std::string_view line, ImportList& imports) {
    line = text::trimmed(line);
    if (!consumeWord(line, "from") || !line.starts_with('.')) return;
    const auto moduleEnd = std::find_if(line.begin(), line.end(), [](char c) { return !isIdentifierChar(c) && c != '.'; });
    const std::string module(line.substr(0, static_cast<std::size_t>(moduleEnd - line.begin())));
    line.remove_prefix(module.size());
    line = text::trimmed(line);
    if (!consumeWord(line, "import")) return;
    const bool onlyDots = module.find_first_not_of('.') == std::string::npos;
    if (!onlyDots) imports.add(module);
    for (const auto& name : importedNames(line)) imports.add(onlyDots ? module + name : module + "." + name);
}

void scanPython(std::string_view text, ImportList& imports) {
    const auto lines = linesOf(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (text::trimmed(lines[i]).starts_with("from")) scanPythonLine(logicalLineAt(lines, i), imports);
    }
}

bool isRelativeSpecifier(std::string_view spec) {
    return spec == "." || spec == ".." || spec.starts_with("./") || spec.starts_with("../");
}

// The word that ends right before `at`, skipping blanks and one "(".
std::string_view wordBefore(std::string_view text, std::size_t at) {
    auto end = at;
    while (end > 0 && isSpace(text[end - 1])) --end;
    if (end > 0 && text[end - 1] == '(') --end;
    while (end > 0 && isSpace(text[end - 1])) --end;
    auto start = end;
    while (start > 0 && isIdentifierChar(text[start - 1])) --start;
    return text.substr(start, end - start);
}

// String literals right after from, import, require or import(.
void scanScript(std::string_view text, ImportList& imports) {
    for (const auto line : linesOf(text)) {
        for (std::size_t at = line.find_first_of("'\""); at != std::string_view::npos; at = line.find_first_of("'\"", at + 1)) {
            const auto close = line.find(line[at], at + 1);
            if (close == std::string_view::npos) break;
            const std::string_view spec = line.substr(at + 1, close - at - 1);
            const std::string_view keyword = wordBefore(line, at);
            if (isRelativeSpecifier(spec) && (keyword == "from" || keyword == "import" || keyword == "require"))
                imports.add(std::string(spec));
            at = close;
        }
    }
}

bool isDottedNameChar(char c) { return isIdentifierChar(c) || c == '.'; }

// import a.b.C; import a.b.*; import static a.b.C.member;
void scanJava(std::string_view text, ImportList& imports) {
    for (auto line : linesOf(text)) {
        line = text::trimmed(line);
        if (!consumeWord(line, "import")) continue;
        consumeWord(line, "static");
        const auto nameEnd = std::find_if_not(line.begin(), line.end(), isDottedNameChar);
        std::string name(line.substr(0, static_cast<std::size_t>(nameEnd - line.begin())));
        line.remove_prefix(name.size());
        line = text::trimmed(line);
        if (line.starts_with(".*") || (name.ends_with('.') && line.starts_with('*'))) {
            if (!name.ends_with('.')) name += '.';
            name += '*';
        }
        if (name.find('.') != std::string::npos) imports.add(std::move(name));
    }
}

Segments folderOf(std::string_view path) {
    Segments folder = text::pathSegments(path);
    if (!folder.empty()) folder.pop_back();
    return folder;
}

// folder + relative, with "." and ".." applied; none when ".." would climb
// above the root, since the result names a file of the tree.
std::optional<std::string> within(Segments folder, std::string_view relative) {
    const std::optional<Segments> path = text::appliedPath(std::move(folder), relative, text::AboveTop::Refuse);
    if (!path) return std::nullopt;
    return text::joined(*path, "/");
}

using Targets = std::vector<std::string>;

Targets firstTreeFile(const std::vector<std::optional<std::string>>& candidates, const SourceTree& tree) {
    for (const auto& candidate : candidates) {
        if (candidate && tree.contains(*candidate)) return {*candidate};
    }
    return {};
}

std::size_t sharedLeadingSegments(const Segments& a, const Segments& b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

// Like a compiler given the tree's include folders: the including file's
// folder first, then every folder F of the tree for which F/spec is a file
// of it. Where several are, the one nearest the including file wins: the
// most leading folders in common with it, then the fewest segments, then
// path order.
Targets resolveInclude(std::string_view spec, std::string_view fromPath, const SourceTree& tree) {
    if (spec.starts_with('/')) return {};  // a place outside the tree
    const Segments from = folderOf(fromPath);
    if (Targets next = firstTreeFile({within(from, spec)}, tree); !next.empty()) return next;
    const std::optional<std::string> tail = within({}, spec);
    if (!tail || tail->empty()) return {};
    const Targets found = tree.endingWith(*tail);
    const auto nearer = [&from](const std::string& a, const std::string& b) {
        const Segments aSegments = text::pathSegments(a);
        const Segments bSegments = text::pathSegments(b);
        const std::size_t aShared = sharedLeadingSegments(from, aSegments);
        const std::size_t bShared = sharedLeadingSegments(from, bSegments);
        if (aShared != bShared) return aShared > bShared;
        if (aSegments.size() != bSegments.size()) return aSegments.size() < bSegments.size();
        return a < b;
    };
    const auto best = std::min_element(found.begin(), found.end(), nearer);
    if (best == found.end()) return {};
    return {*best};
}

Targets resolvePython(std::string_view spec, std::string_view fromPath, const SourceTree& tree) {
    const auto dots = spec.find_first_not_of('.');
    if (dots == std::string_view::npos) return {};
    std::string module(spec.substr(dots));
    std::replace(module.begin(), module.end(), '.', '/');
    std::string climb;
    for (std::size_t level = 1; level < dots; ++level) climb += "../";
    const Segments folder = folderOf(fromPath);
    return firstTreeFile({within(folder, climb + module + ".py"), within(folder, climb + module + "/__init__.py")}, tree);
}

constexpr std::array<std::string_view, 7> kScriptExtensions = {".ts", ".tsx", ".d.ts", ".js", ".jsx", ".mjs", ".cjs"};

// TypeScript sources import each other by the name of the compiled file.
std::optional<std::string> typeScriptSourceFor(const std::string& path) {
    for (const auto& [compiled, source] : {std::pair{".js", ".ts"}, {".jsx", ".tsx"}, {".mjs", ".mts"}, {".cjs", ".cts"}}) {
        if (path.ends_with(compiled)) return path.substr(0, path.size() - std::string_view(compiled).size()) + source;
    }
    return std::nullopt;
}

Targets resolveScript(std::string_view spec, std::string_view fromPath, const SourceTree& tree) {
    const auto base = within(folderOf(fromPath), spec);
    if (!base) return {};
    std::vector<std::optional<std::string>> candidates{base, typeScriptSourceFor(*base)};
    for (const auto extension : kScriptExtensions) candidates.push_back(*base + std::string(extension));
    for (const auto extension : kScriptExtensions) candidates.push_back(*base + "/index" + std::string(extension));
    return firstTreeFile(candidates, tree);
}

// "a.b.C" is the class C of the package a.b, or, when there is none, the
// class b of the package a (C nested in it), and so on up; "a.b.*" is every
// file of the package a.b, or the file of the class b of a.
Targets resolveJava(std::string_view spec, const SourceTree& tree) {
    const bool everyClass = spec.ends_with(".*");
    if (everyClass) spec.remove_suffix(2);
    if (everyClass) {
        Targets files = tree.javaFiles(spec);
        if (files.size() > kMaxImportsPerFile) files.resize(kMaxImportsPerFile);
        if (!files.empty()) return files;
    }
    for (auto dot = spec.rfind('.'); dot != std::string_view::npos; spec = spec.substr(0, dot), dot = spec.rfind('.')) {
        Targets files = tree.javaFiles(spec.substr(0, dot), spec.substr(dot + 1));
        if (!files.empty()) return {files.front()};
    }
    return {};
}

}  // namespace

std::vector<std::string> scanImports(std::string_view text, SourceLanguage language) {
    text = text.substr(0, std::min(text.size(), kImportScanBytes));
    ImportList imports;
    // A commented-out import imports nothing; Python's "#" lines never
    // begin with "from", so only the C family needs this.
    const std::string code = language == SourceLanguage::Python ? std::string() : withoutComments(text);
    if (language != SourceLanguage::Python) text = code;
    switch (language) {
        case SourceLanguage::C:
        case SourceLanguage::Cpp:
            scanIncludes(text, imports);
            break;
        case SourceLanguage::Python:
            scanPython(text, imports);
            break;
        case SourceLanguage::JavaScript:
        case SourceLanguage::TypeScript:
            scanScript(text, imports);
            break;
        case SourceLanguage::Java:
            scanJava(text, imports);
            break;
    }
    return imports.take();
}

std::vector<std::string> resolveImport(std::string_view spec, std::string_view fromPath, SourceLanguage language,
                                       const SourceTree& tree) {
    switch (language) {
        case SourceLanguage::C:
        case SourceLanguage::Cpp:
            return resolveInclude(spec, fromPath, tree);
        case SourceLanguage::Python:
            return resolvePython(spec, fromPath, tree);
        case SourceLanguage::JavaScript:
        case SourceLanguage::TypeScript:
            return resolveScript(spec, fromPath, tree);
        case SourceLanguage::Java:
            return resolveJava(spec, tree);
    }
    return {};
}

std::string javaPackageOf(std::string_view text) {
    const std::string code = withoutComments(text.substr(0, std::min(text.size(), kImportScanBytes)));
    for (auto line : linesOf(code)) {
        line = text::trimmed(line);
        if (!consumeWord(line, "package")) continue;
        const auto nameEnd = std::find_if_not(line.begin(), line.end(), isDottedNameChar);
        return std::string(line.substr(0, static_cast<std::size_t>(nameEnd - line.begin())));
    }
    return {};
}

std::string relativeImportPath(std::string_view fromPath, std::string_view target) {
    const Segments from = folderOf(fromPath);
    const Segments to = text::pathSegments(target);
    const auto [fromRest, toRest] = std::mismatch(from.begin(), from.end(), to.begin(), to.end());
    Segments relative(static_cast<std::size_t>(from.end() - fromRest), "..");
    relative.insert(relative.end(), toRest, to.end());
    return text::joined(relative, "/");
}

}  // namespace quorvel::canvas_dev
