/*
 * Checks how import lines in source text become links between files of a tree. scanImports pulls
 * the import specs out of a text by the rules of its language, resolveImport matches one spec
 * against the paths in a SourceTree, and relativeImportPath goes the other way, from two files to
 * the path an include would use. Java needs one more step: the package found by javaPackageOf has
 * to be handed to addJavaPackage before imports are resolved. The trees are filled with path
 * strings, and the tests create no files on disk.
 */
#include "canvas_dev/import_scan.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quorvel::canvas_dev {
namespace {

using Specs = std::vector<std::string>;

TEST(ImportScan, FindsTheImportsThatCanBeFilesOfTheTree) {
    // Specs come back in order of first appearance, and a repeat such as the second a.hpp is
    // dropped. In Python just the relative imports count, and a name after import may be a value
    // or a submodule, so from .pkg.sub import thing yields both .pkg.sub and .pkg.sub.thing, while
    // from . import util yields .util alone. In TypeScript a bare name such as 'react' is skipped,
    // and so is a Java name without a dot, such as Lone.
    const struct {
        SourceLanguage language;
        std::string text;
        Specs expected;
    } cases[] = {
        {SourceLanguage::Cpp, "#include \"a.hpp\"\n  #  include \"sub/b.h\" // x\n#include <vector>\n#include \"a.hpp\"\n#define X \"c.h\"\n",
         {"a.hpp", "sub/b.h"}},
        {SourceLanguage::C, "#include\"c.h\"\n#includes \"no.h\"\n#include \"open.h\n", {"c.h"}},
        {SourceLanguage::Python,
         "import os\nfrom os import path\nfrom . import util, models as m\nfrom .pkg.sub import thing\nfrom .. import (\n  up,\n  down)\n"
         "    from ...far import x\nfrom .cont \\\n  import y\n",
         {".util", ".models", ".pkg.sub", ".pkg.sub.thing", "..up", "..down", "...far", "...far.x", ".cont", ".cont.y"}},
        {SourceLanguage::TypeScript,
         "import { A } from './a';\nimport * as c from \"../c.js\";\nimport 'react';\nimport './side';\nexport * from './re';\n"
         "const x = require('./req');\nconst y = await import(\"./lazy\");\nconst s = './not-an-import';\nimport {\n  B,\n} from '.';\n",
         {"./a", "../c.js", "./side", "./re", "./req", "./lazy", "."}},
        {SourceLanguage::Java,
         "package a.b;\nimport java.util.List;\nimport  static geo.Shapes.area;\nimport geo.*;\n// import gone.Old;\nimport Lone;\n",
         {"java.util.List", "geo.Shapes.area", "geo.*"}},
        // Commented-out imports import nothing; a "//" inside a string is no comment.
        {SourceLanguage::TypeScript,
         "// import { Old } from './old';\n/* import './gone';\n*/ import { A } from './a'; // './b'\nimport u from './u//v';\n",
         {"./a", "./u//v"}},
        {SourceLanguage::Cpp, "/*\n#include \"old.h\"\n*/\n// #include \"gone.h\"\n#include \"kept.h\"\n", {"kept.h"}},
    };
    for (const auto& c : cases) EXPECT_EQ(scanImports(c.text, c.language), c.expected) << c.text;
}

TEST(ImportScan, ReadsOnlyTheHeadOfAFileAndKeepsABoundedNumber) {
    std::string text;
    // The names differ because a repeated include would be counted once and the text would never
    // reach the limit.
    for (std::size_t i = 0; i < kMaxImportsPerFile + 10; ++i) text += "#include \"f" + std::to_string(i) + ".h\"\n";
    EXPECT_EQ(scanImports(text, SourceLanguage::Cpp).size(), kMaxImportsPerFile);

    // The newlines fill the scanned head exactly, so the include starts at the first byte past it.
    const std::string late = std::string(kImportScanBytes, '\n') + "#include \"late.h\"\n";
    EXPECT_TRUE(scanImports(late, SourceLanguage::Cpp).empty());
}

TEST(ImportScan, ResolvesImportsToFilesOfTheTreeByEachLanguagesRules) {
    SourceTree tree;
    // With etc/passwd.h in the tree, the specs /etc/passwd.h and ../../../etc/passwd.h would find
    // it if a leading slash or the surplus steps above the root were simply dropped.
    for (const std::string path : {"src/shape.hpp", "src/sub/base.hpp", "include/geo/point.hpp", "util.h", "pkg/models.py",
                                   "pkg/util.py", "pkg/sub/__init__.py", "pkg/sub/leaf.py", "top.py", "web/a.ts", "web/b.tsx",
                                   "web/lib/index.js", "web/c.ts", "web/d.js", "lib/include/fmt/core.h", "test/include/fmt/core.h",
                                   "lib/src/os.cc", "etc/passwd.h"}) {
        tree.add(path);
    }
    // In Python the first dot is the importer's folder and each further dot goes up one: from
    // pkg/sub/leaf.py, ...top climbs past pkg to top.py, but from pkg/models.py it climbs above
    // the root and finds nothing. A TypeScript import may name a .js file whose source is .ts, so
    // ./c.js finds web/c.ts, while ./d.js finds the real web/d.js. A folder such as ./lib stands
    // for its index file.
    const struct {
        SourceLanguage language;
        std::string from;
        std::string spec;
        Specs expected;
    } cases[] = {
        {SourceLanguage::Cpp, "src/shape.cpp", "shape.hpp", {"src/shape.hpp"}},
        {SourceLanguage::Cpp, "src/shape.cpp", "sub/base.hpp", {"src/sub/base.hpp"}},
        {SourceLanguage::Cpp, "src/sub/base.cpp", "util.h", {"util.h"}},  // found in a folder above
        {SourceLanguage::Cpp, "src/shape.cpp", "include/geo/point.hpp", {"include/geo/point.hpp"}},
        {SourceLanguage::Cpp, "src/shape.cpp", "geo/point.hpp", {"include/geo/point.hpp"}},  // an include folder of the tree
        {SourceLanguage::Cpp, "src/sub/base.cpp", "../shape.hpp", {"src/shape.hpp"}},
        {SourceLanguage::Cpp, "src/sub/base.cpp", "./../sub/../shape.hpp", {"src/shape.hpp"}},
        // Two include folders hold fmt/core.h: the one nearer the includer wins.
        {SourceLanguage::Cpp, "lib/src/os.cc", "fmt/core.h", {"lib/include/fmt/core.h"}},
        {SourceLanguage::Cpp, "test/a.cc", "fmt/core.h", {"test/include/fmt/core.h"}},
        {SourceLanguage::Cpp, "other/a.cc", "fmt/core.h", {"lib/include/fmt/core.h"}},  // a tie: path order
        {SourceLanguage::Cpp, "src/shape.cpp", "../../outside.h", {}},
        {SourceLanguage::Cpp, "src/shape.cpp", "/etc/passwd.h", {}},
        {SourceLanguage::Cpp, "src/shape.cpp", "../../../etc/passwd.h", {}},
        {SourceLanguage::Cpp, "src/shape.cpp", "vector", {}},
        {SourceLanguage::Cpp, "src/shape.cpp", "ore.h", {}},  // a file name ends with it, a path segment does not
        {SourceLanguage::Python, "pkg/models.py", ".util", {"pkg/util.py"}},
        {SourceLanguage::Python, "pkg/models.py", ".sub", {"pkg/sub/__init__.py"}},
        {SourceLanguage::Python, "pkg/models.py", ".sub.leaf", {"pkg/sub/leaf.py"}},
        {SourceLanguage::Python, "pkg/sub/leaf.py", "..models", {"pkg/models.py"}},
        {SourceLanguage::Python, "pkg/sub/leaf.py", "...top", {"top.py"}},
        {SourceLanguage::Python, "pkg/models.py", "...top", {}},
        {SourceLanguage::Python, "pkg/models.py", ".missing", {}},
        {SourceLanguage::TypeScript, "web/a.ts", "./c", {"web/c.ts"}},
        {SourceLanguage::TypeScript, "web/a.ts", "./c.js", {"web/c.ts"}},
        {SourceLanguage::TypeScript, "web/a.ts", "./b", {"web/b.tsx"}},
        {SourceLanguage::TypeScript, "web/a.ts", "./d.js", {"web/d.js"}},
        {SourceLanguage::JavaScript, "web/d.js", "./lib", {"web/lib/index.js"}},
        {SourceLanguage::JavaScript, "web/lib/index.js", "../a", {"web/a.ts"}},
        {SourceLanguage::JavaScript, "web/d.js", "../../x", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveImport(c.spec, c.from, c.language, tree), c.expected) << c.from << " " << c.spec;
}

TEST(ImportScan, JavaImportsResolveByPackageDeclarations) {
    SourceTree tree;
    const struct {
        std::string path;
        std::string text;
    } files[] = {
        {"src/main/java/a/b/Shape.java", "/* package old; */\npackage a.b;\nclass Shape {}\n"},
        {"src/main/java/a/b/Circle.java", "package a.b ;\n"},
        {"src/test/java/a/b/ShapeTest.java", "package a.b;\n"},
        {"src/main/java/a/Outer.java", "package a;\n"},
        {"Loose.java", "class Loose {}\n"},
    };
    for (const auto& file : files) {
        tree.add(file.path);
        // Java lookup goes by the declared package, not the folder, so files under src/main and
        // src/test can share a.b.
        tree.addJavaPackage(file.path, javaPackageOf(file.text));
    }
    // The package line inside the comment is passed over; taking the first match would give old.
    EXPECT_EQ(javaPackageOf(files[0].text), "a.b");
    // A spec may reach past the class: a.Outer.Inner still finds Outer in package a. With a.b.*
    // the files come back in path order, Circle before Shape, although Shape was added first.
    const struct {
        std::string spec;
        Specs expected;
    } cases[] = {
        {"a.b.Shape", {"src/main/java/a/b/Shape.java"}},
        {"a.b.Shape.area", {"src/main/java/a/b/Shape.java"}},  // a static import of a member
        {"a.Outer.Inner", {"src/main/java/a/Outer.java"}},     // a nested class
        {"a.b.*", {"src/main/java/a/b/Circle.java", "src/main/java/a/b/Shape.java", "src/test/java/a/b/ShapeTest.java"}},
        {"a.Outer.*", {"src/main/java/a/Outer.java"}},
        {"a.b.Missing", {}},
        {"java.util.List", {}},
        {"Loose", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveImport(c.spec, "src/main/java/x/User.java", SourceLanguage::Java, tree), c.expected) << c.spec;
    }
}

TEST(ImportScan, ImportsAreWrittenRelativeToTheImportingFile) {
    // The path starts from the importer's folder, not from the file: src/sub is two levels deep,
    // so a target under include needs ../../ in front, and a neighbour needs no prefix.
    const struct {
        std::string from;
        std::string target;
        std::string expected;
    } cases[] = {
        {"src/shape.cpp", "src/shape.hpp", "shape.hpp"},
        {"src/shape.cpp", "src/sub/base.hpp", "sub/base.hpp"},
        {"src/sub/base.cpp", "include/geo/point.hpp", "../../include/geo/point.hpp"},
        {"main.c", "lib/x.h", "lib/x.h"},
        {"lib/x.c", "util.h", "../util.h"},
    };
    for (const auto& c : cases) EXPECT_EQ(relativeImportPath(c.from, c.target), c.expected) << c.from << " " << c.target;
}

}  // namespace
}  // namespace quorvel::canvas_dev
