#include "canvas_dev/import_scan.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quorvel::canvas_dev {
namespace {

using Specs = std::vector<std::string>;

TEST(ImportScan, FindsTheImportsThatCanBeFilesOfTheTree) {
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
        {SourceLanguage::Java, "import java.util.List;\nimport geo.Shape;\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(scanImports(c.text, c.language), c.expected) << c.text;
}

TEST(ImportScan, ReadsOnlyTheHeadOfAFileAndKeepsABoundedNumber) {
    std::string text;
    for (std::size_t i = 0; i < kMaxImportsPerFile + 10; ++i) text += "#include \"f" + std::to_string(i) + ".h\"\n";
    EXPECT_EQ(scanImports(text, SourceLanguage::Cpp).size(), kMaxImportsPerFile);

    const std::string late = std::string(kImportScanBytes, '\n') + "#include \"late.h\"\n";
    EXPECT_TRUE(scanImports(late, SourceLanguage::Cpp).empty());
}

TEST(ImportScan, ResolvesImportsToFilesOfTheTreeByEachLanguagesRules) {
    const std::set<std::string> tree = {
        "src/shape.hpp", "src/sub/base.hpp", "include/geo/point.hpp", "util.h",
        "pkg/models.py", "pkg/util.py", "pkg/sub/__init__.py", "pkg/sub/leaf.py", "top.py",
        "web/a.ts", "web/b.tsx", "web/lib/index.js", "web/c.ts", "web/d.js",
    };
    const TreeFileTest isTreeFile = [&](const std::string& path) { return tree.contains(path); };
    const struct {
        SourceLanguage language;
        std::string from;
        std::string spec;
        std::optional<std::string> expected;
    } cases[] = {
        {SourceLanguage::Cpp, "src/shape.cpp", "shape.hpp", "src/shape.hpp"},
        {SourceLanguage::Cpp, "src/shape.cpp", "sub/base.hpp", "src/sub/base.hpp"},
        {SourceLanguage::Cpp, "src/sub/base.cpp", "util.h", "util.h"},  // found in a folder above
        {SourceLanguage::Cpp, "src/shape.cpp", "include/geo/point.hpp", "include/geo/point.hpp"},
        {SourceLanguage::Cpp, "src/sub/base.cpp", "../shape.hpp", "src/shape.hpp"},
        {SourceLanguage::Cpp, "src/shape.cpp", "../../outside.h", std::nullopt},
        {SourceLanguage::Cpp, "src/shape.cpp", "vector", std::nullopt},
        {SourceLanguage::Python, "pkg/models.py", ".util", "pkg/util.py"},
        {SourceLanguage::Python, "pkg/models.py", ".sub", "pkg/sub/__init__.py"},
        {SourceLanguage::Python, "pkg/models.py", ".sub.leaf", "pkg/sub/leaf.py"},
        {SourceLanguage::Python, "pkg/sub/leaf.py", "..models", "pkg/models.py"},
        {SourceLanguage::Python, "pkg/sub/leaf.py", "...top", "top.py"},
        {SourceLanguage::Python, "pkg/models.py", "...top", std::nullopt},
        {SourceLanguage::Python, "pkg/models.py", ".missing", std::nullopt},
        {SourceLanguage::TypeScript, "web/a.ts", "./c", "web/c.ts"},
        {SourceLanguage::TypeScript, "web/a.ts", "./c.js", "web/c.ts"},
        {SourceLanguage::TypeScript, "web/a.ts", "./b", "web/b.tsx"},
        {SourceLanguage::TypeScript, "web/a.ts", "./d.js", "web/d.js"},
        {SourceLanguage::JavaScript, "web/d.js", "./lib", "web/lib/index.js"},
        {SourceLanguage::JavaScript, "web/lib/index.js", "../a", "web/a.ts"},
        {SourceLanguage::JavaScript, "web/d.js", "../../x", std::nullopt},
        {SourceLanguage::Java, "src/A.java", "./B", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveImport(c.spec, c.from, c.language, isTreeFile), c.expected) << c.from << " " << c.spec;
}

TEST(ImportScan, ImportsAreWrittenRelativeToTheImportingFile) {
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
