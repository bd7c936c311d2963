// Bytes as the head of a source file of each language and as ctags' JSON
// output: the outline readers of mounted trees never crash, every import is
// named once and at most kMaxImportsPerFile are kept, the resolver never asks
// the tree about a path that leaves it and answers only with files of it, and
// every outline entry carries a text name.
#include "fuzz_check.hpp"

#include "canvas_dev/ctags_run.hpp"
#include "canvas_dev/import_scan.hpp"
#include "canvas_dev/tag_outline.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bj = boost::json;
using namespace quorvel::canvas_dev;

namespace {

constexpr SourceLanguage kLanguages[] = {SourceLanguage::C,          SourceLanguage::Cpp,
                                         SourceLanguage::Python,     SourceLanguage::JavaScript,
                                         SourceLanguage::TypeScript, SourceLanguage::Java};

// The files of a small tree in every language; imports resolve against it.
const std::set<std::string, std::less<>> kTreeFiles = {
    "a.h",        "src/a.hpp",         "src/b.cpp",   "include/lib/api.h", "pkg/__init__.py", "pkg/mod.py",
    "pkg/sub/x.py", "web/util.ts",     "web/index.ts", "web/lib/index.js", "web/c.d.ts",    "com/x/A.java"};
const std::string_view kFromPaths[] = {"src/b.cpp", "pkg/sub/x.py", "web/index.ts", "com/x/A.java", "a.h", "top.py"};

// A path the resolver may ask about: relative, with no ".." part, so that
// nothing it asks about lies outside the tree.
bool staysInTree(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void checkImports(std::string_view text, SourceLanguage language, std::string_view fromPath) {
    const std::vector<std::string> imports = scanImports(text, language);
    FUZZ_CHECK(imports.size() <= kMaxImportsPerFile);
    FUZZ_CHECK(std::set<std::string>(imports.begin(), imports.end()).size() == imports.size());
    const TreeFileTest isTreeFile = [](const std::string& path) {
        FUZZ_CHECK(staysInTree(path));
        return kTreeFiles.contains(path);
    };
    for (const std::string& spec : imports) {
        const auto target = resolveImport(spec, fromPath, language, isTreeFile);
        if (target) FUZZ_CHECK(kTreeFiles.contains(*target));
    }
}

void checkEntries(const bj::object& fileEntry, std::string_view key) {
    const bj::value* list = fileEntry.if_contains(key);
    FUZZ_CHECK(list != nullptr && list->is_array());
    for (const bj::value& entry : list->get_array()) {
        FUZZ_CHECK(entry.is_object());
        const bj::value* name = entry.get_object().if_contains("name");
        FUZZ_CHECK(name != nullptr && name->is_string());
    }
}

void checkOutline(std::string_view ctagsOutput, SourceLanguage language) {
    const std::vector<bj::object> tags = ctagsTagsIn(ctagsOutput);
    std::vector<const bj::object*> pointers;
    for (const bj::object& tag : tags) pointers.push_back(&tag);
    bj::object fileEntry;
    addTagSymbols(fileEntry, pointers, language);
    for (const std::string_view key : {"classes", "functions", "variables"}) checkEntries(fileEntry, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const SourceLanguage language = kLanguages[data[0] % std::size(kLanguages)];
    const std::string_view fromPath = kFromPaths[data[1] % std::size(kFromPaths)];
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    // The same bytes serve as source text and as ctags output: a split would
    // make the fuzzer find the boundary before it finds anything else.
    checkImports(rest, language, fromPath);
    checkOutline(rest, language);
    return 0;
}
