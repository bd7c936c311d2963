#pragma once

#include "canvas_dev/source_files.hpp"
#include "canvas_dev/source_tree.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

// Only the head of a file is scanned for imports, and only this many are
// kept per file: imports stand at the top, and a generated file of many
// megabytes must not make the scan slow.
inline constexpr std::size_t kImportScanBytes = 256 * 1024;
inline constexpr std::size_t kMaxImportsPerFile = 256;

// The imports a source text names that could be files of the same tree, in
// the order written, each once:
// - C and C++: quoted includes ("sub/base.hpp"; <...> are system headers);
// - Python: relative imports as dotted module names (".util", "..pkg.mod";
//   "from .pkg import mod" gives both ".pkg" and ".pkg.mod");
// - JavaScript and TypeScript: specifiers that begin with "./" or "../",
//   after from, import, require or import();
// - Java: the imported names ("a.b.C", "a.b.*"; "static" dropped).
// Commented-out imports of the C family, Java and scripts are not read.
std::vector<std::string> scanImports(std::string_view text, SourceLanguage language);

// The files of the tree an import of `fromPath` (relative to the root)
// reaches, by the language's rules, relative to the root; none when it
// names no file of the tree. Candidates are normalised first (".", "..");
// one that would climb above the root is dropped, and only files of `tree`
// are ever answered:
// - includes: the including file's folder first; else the file of the tree
//   whose path ends with the include path, the nearest to the including
//   file on a tie (most leading folders shared, then fewest segments, then
//   path order); an absolute include names nothing;
// - Python: module.py, then module/__init__.py, one folder up per extra dot;
// - JavaScript/TypeScript: the file, then with .ts, .tsx, .d.ts, .js, .jsx,
//   .mjs, .cjs, then index.* in it as a folder; ".js" may stand for ".ts";
// - Java: by the files' package declarations: "a.b.C" is the file C.java of
//   the package a.b (else, for a nested class, B.java of a); "a.b.*" is every
//   file of the package a.b (at most kMaxImportsPerFile).
std::vector<std::string> resolveImport(std::string_view spec, std::string_view fromPath, SourceLanguage language,
                                       const SourceTree& tree);

// The package a Java source text declares; empty for none.
std::string javaPackageOf(std::string_view text);

// `target` written relative to the folder of `fromPath` ("../io/y.hpp"), the
// form in which an outline names imports.
std::string relativeImportPath(std::string_view fromPath, std::string_view target);

}  // namespace quorvel::canvas_dev
