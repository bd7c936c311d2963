#pragma once

#include "canvas_dev/source_files.hpp"

#include <cstddef>
#include <functional>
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
// - Java: none (imports name packages, not files).
std::vector<std::string> scanImports(std::string_view text, SourceLanguage language);

// Tells whether a path relative to the tree's root ("a/b.py") is a file of it.
using TreeFileTest = std::function<bool(const std::string&)>;

// The file an import of `fromPath` (relative to the root) reaches, by the
// language's rules, relative to the root; none when it is no file of the
// tree or would leave it:
// - includes: the including file's folder first, then each folder above it;
// - Python: module.py, then module/__init__.py, one folder up per extra dot;
// - JavaScript/TypeScript: the file, then with .ts, .tsx, .d.ts, .js, .jsx,
//   .mjs, .cjs, then index.* in it as a folder; ".js" may stand for ".ts".
std::optional<std::string> resolveImport(std::string_view spec, std::string_view fromPath, SourceLanguage language,
                                         const TreeFileTest& isTreeFile);

// `target` written relative to the folder of `fromPath` ("../io/y.hpp"), the
// form in which an outline names imports.
std::string relativeImportPath(std::string_view fromPath, std::string_view target);

}  // namespace quorvel::canvas_dev
