// Bytes as the head of a source file of each language, as ctags' JSON output
// and as the source text read beside it: the outline readers of mounted trees
// never crash, every import is named once and at most kMaxImportsPerFile are
// kept, the resolvers (relative paths, include folders, Java packages) answer
// only with files of the tree, blanking comments keeps the text's length and
// lines, and every outline entry carries a text name.
#include "fuzz_check.hpp"

#include "canvas_dev/ctags_run.hpp"
#include "canvas_dev/import_scan.hpp"
#include "canvas_dev/source_comments.hpp"
#include "canvas_dev/source_tree.hpp"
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
    "a.h",          "src/a.hpp",    "src/b.cpp",   "include/lib/api.h", "lib/include/lib/api.h", "pkg/__init__.py",
    "pkg/mod.py",   "pkg/sub/x.py", "web/util.ts", "web/index.ts",      "web/lib/index.js",      "web/c.d.ts",
    "com/x/A.java", "com/x/B.java", "src/main/java/com/y/C.java"};
const std::string_view kFromPaths[] = {"src/b.cpp", "pkg/sub/x.py", "web/index.ts", "com/x/A.java", "a.h", "top.py"};

// The tree, with the Java files' packages taken from the fuzzed text too,
// so that package names of any bytes reach the resolver.
SourceTree treeWith(std::string_view text) {
    SourceTree tree;
    for (const std::string& path : kTreeFiles) tree.add(path);
    tree.addJavaPackage("com/x/A.java", "com.x");
    tree.addJavaPackage("com/x/B.java", javaPackageOf(text));
    tree.addJavaPackage("src/main/java/com/y/C.java", "com.y");
    return tree;
}

void checkImports(std::string_view text, SourceLanguage language, std::string_view fromPath) {
    const std::vector<std::string> imports = scanImports(text, language);
    FUZZ_CHECK(imports.size() <= kMaxImportsPerFile);
    FUZZ_CHECK(std::set<std::string>(imports.begin(), imports.end()).size() == imports.size());
    const SourceTree tree = treeWith(text);
    for (const std::string& spec : imports) {
        const std::vector<std::string> targets = resolveImport(spec, fromPath, language, tree);
        FUZZ_CHECK(targets.size() <= kMaxImportsPerFile);
        for (const std::string& target : targets) FUZZ_CHECK(kTreeFiles.contains(target));
    }
    // The text itself as an import of each language.
    for (const std::string& target : resolveImport(text, fromPath, language, tree)) FUZZ_CHECK(kTreeFiles.contains(target));
}

void checkComments(std::string_view text) {
    const std::string blanked = withoutComments(text);
    FUZZ_CHECK(blanked.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) FUZZ_CHECK((text[i] == '\n') == (blanked[i] == '\n'));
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
    // The same bytes as the source ctags read, for the languages whose
    // members are read from it.
    addTagSymbols(fileEntry, pointers, language, ctagsOutput);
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
    checkComments(rest);
    checkOutline(rest, language);
    return 0;
}
