/*
 * Runs the outline request of the agent "local" over real files and checks the JSON that comes
 * back. The fixture writes a small source tree, starts the server with that tree as mount proj,
 * and sends GET requests; ctags supplies the symbols. An answer lists files with language, line
 * count, imports and classes, and puts trouble with single files under problems while the rest is
 * still outlined. Files are read at request time, so a test may add some after the start, but new
 * limits need another call to start.
 */
#include "canvas_dev_fixture.hpp"
#include "files.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>


namespace quorvel::canvas_dev::testing {
namespace {

namespace bj = boost::json;
namespace fs = std::filesystem;
using test_support::writeFile;

// A small tree in C++, Python, Java and TypeScript with classes, bases,
// static and plain members and imports between its files, two of which
// lead out of the mount (one through a symlink); served as mount "proj" of
// the agent "local".
class LocalAgentTest : public CanvasDevTest {
protected:
    void SetUp() override {
        writeFile(outside() / "outside.hpp", "class Outside {};\n");
        // Of the four includes, sub/base.hpp alone counts as an import: ../../outside.hpp climbs
        // from src past the mount, link.hpp is a symlink that leaves it, and vector is in angle
        // brackets.
        writeFile(project() / "src/shape.hpp",
                  "#pragma once\n#include \"sub/base.hpp\"\n#include \"../../outside.hpp\"\n#include \"link.hpp\"\n#include <vector>\n"
                  "namespace geo {\nclass Shape : public Base, public Named<int, long> {\npublic:\n"
                  "    virtual double area() const = 0;\n    static int count;\n    int id_ = 0;\n};\n}\n"
                  "int freeFunction(int a);\n");
        // The last line has no newline at its end, yet the expected count for this file is 4, so
        // an unterminated line counts as a line.
        writeFile(project() / "src/shape.cpp",
                  "#include \"shape.hpp\"\nint geo::Shape::count = 0;\nint freeFunction(int a) { return a; }\nint total = 0;");
        fs::create_symlink(outside() / "outside.hpp", project() / "src/link.hpp");
        writeFile(project() / "src/sub/base.hpp", "#include \"../shape.hpp\"\nclass Base {\npublic:\n    virtual ~Base();\n};\n");
        writeFile(project() / "py/pkg/__init__.py", "");
        writeFile(project() / "py/pkg/util.py", "class Base:\n    pass\n");
        // Both from . import util and from .util import Base lead to util.py, which the outline
        // lists once. The three dots of ...outside climb from py/pkg to the mount's root, where no
        // such module exists.
        writeFile(project() / "py/pkg/models.py",
                  "import os\nfrom . import util\nfrom .util import Base\nfrom ...outside import x\n\n"
                  "class Model(Base, Mixin, metaclass=Meta):\n    count = 0\n\n    def save(self):\n        pass\n\n"
                  "    @staticmethod\n    def make():\n        pass\n\ndef top():\n    pass\n\nVALUE = 3\n");
        writeFile(project() / "java/Shape.java",
                  "abstract class Shape extends Base implements Drawable, Comparable<Shape> {\n"
                  "    private static int count;\n    public void draw() {}\n}\n");
        writeFile(project() / "web/a.ts",
                  "import { B } from './b';\nexport class A extends B implements I {\n  static n = 0;\n  area(): number { return 1; }\n}\n");
        writeFile(project() / "web/b.js", "class B {}\nmodule.exports = { B };\n");
        writeFile(project() / "notes.txt", "not source\n");
        start(optionsWith(LocalOutlineLimits{}));
    }

    CanvasDevOptions optionsWith(LocalOutlineLimits limits) const {
        CanvasDevOptions options;
        options.mounts.add("proj=" + project().string());
        options.localOutline = std::move(limits);
        return options;
    }

    // The folder around the mount, next to the server's data folder. Scripts and headers put here
    // exist on disk but are out of the mount's reach, so they do not show up in outlines.
    fs::path outside() const { return dataDir().parent_path() / "trees"; }
    fs::path project() const { return outside() / "proj"; }

    // The request asks for dart, yet the answers hold C++, Python, Java and TypeScript files: dart
    // does not narrow the outline. A test of narrowing by language has to build its own request.
    Reply outline(const std::string& mount, const std::string& path) {
        return call("GET", "/workspaces/w/agent/local/outline?mount=" + queryComponent(mount) + "&path=" + queryComponent(path) + "&lang=dart");
    }

    // The result refers into the outline passed in, so the caller must keep that value alive;
    // calling this on a temporary answer would leave the reference dangling. A missing path
    // throws, which fails the test with the path in the message.
    static const bj::object& fileIn(const bj::value& outline, std::string_view path) {
        for (const auto& file : outline.at("files").as_array()) {
            if (file.at("path") == bj::value(path)) return file.as_object();
        }
        throw std::runtime_error("no file " + std::string(path));
    }

    // Searches the classes of one file, because names such as Base and Shape occur in more than
    // one. The reference has the same lifetime rule as in fileIn.
    static const bj::object& classIn(const bj::object& file, std::string_view name) {
        for (const auto& entry : file.at("classes").as_array()) {
            if (entry.at("name") == bj::value(name)) return entry.as_object();
        }
        throw std::runtime_error("no class " + std::string(name));
    }

    // "name kind [static]" per member, in order.
    static std::vector<std::string> membersOf(const bj::object& entry, std::string_view key = "members") {
        std::vector<std::string> members;
        for (const auto& member : entry.at(key).as_array()) {
            std::string line = std::string(member.at("name").as_string()) + " " + std::string(member.at("kind").as_string());
            // A static key that is present but not true prints as "static?", so an answer that
            // spells out false does not match the expected lists, which show plain members without
            // the key.
            if (member.as_object().contains("static")) line += member.at("static") == bj::value(true) ? " static" : " static?";
            members.push_back(line);
        }
        return members;
    }
};

using Strings = std::vector<std::string>;

TEST_F(LocalAgentTest, OutlinesEveryFileWithItsLanguageLinesAndImportsWithinTheMount) {
    const Reply reply = outline("proj", "");
    ASSERT_EQ(reply.status, 200) << reply.body;
    const bj::value answer = reply.json();
    EXPECT_EQ(answer.at("ok"), bj::value(true));
    EXPECT_FALSE(answer.as_object().contains("problems"));

    // The list is expected in path order. notes.txt is no source file and src/link.hpp leads out
    // of the mount, so neither is in it.
    Strings paths;
    for (const auto& file : answer.at("files").as_array()) paths.emplace_back(file.at("path").as_string());
    EXPECT_EQ(paths, (Strings{"java/Shape.java", "py/pkg/__init__.py", "py/pkg/models.py", "py/pkg/util.py", "src/shape.cpp",
                              "src/shape.hpp", "src/sub/base.hpp", "web/a.ts", "web/b.js"}));

    const struct {
        std::string path;
        std::string lang;
        std::int64_t lines;
        bj::array imports;
    } expected[] = {
        {"src/shape.hpp", "cpp", 14, {"sub/base.hpp"}},
        {"src/shape.cpp", "cpp", 4, {"shape.hpp"}},
        {"src/sub/base.hpp", "cpp", 5, {"../shape.hpp"}},
        {"py/pkg/models.py", "python", 19, {"util.py"}},
        {"py/pkg/__init__.py", "python", 0, {}},
        {"java/Shape.java", "java", 4, {}},
        {"web/a.ts", "typescript", 5, {"b.js"}},
    };
    for (const auto& e : expected) {
        const auto& file = fileIn(answer, e.path);
        EXPECT_EQ(file.at("lang"), bj::value(e.lang)) << e.path;
        EXPECT_EQ(file.at("lines"), bj::value(e.lines)) << e.path;
        EXPECT_EQ(file.at("imports"), bj::value(e.imports)) << e.path;
    }
}

TEST_F(LocalAgentTest, ClassesCarryTheirKindLineBasesAndMembers) {
    const bj::value answer = outline("proj", "").json();

    const auto& header = fileIn(answer, "src/shape.hpp");
    const auto& shape = classIn(header, "Shape");
    EXPECT_EQ(shape.at("kind"), bj::value("class"));
    EXPECT_EQ(shape.at("line"), bj::value(7));
    // The base list is not split at the comma inside Named<int, long>, and the space after that
    // comma is dropped from the reported name.
    EXPECT_EQ(shape.at("extends"), bj::value("Base"));
    // A further base of a language with multiple inheritance is mixed in,
    // not implemented.
    EXPECT_EQ(shape.at("with"), bj::value(bj::array{"Named<int,long>"}));
    EXPECT_FALSE(shape.contains("implements"));
    EXPECT_EQ(membersOf(shape), (Strings{"area method", "count field static", "id_ field"}));
    EXPECT_EQ(membersOf(header, "functions"), (Strings{"freeFunction function"}));

    // Out-of-class definitions belong to the file that holds them.
    const auto& source = fileIn(answer, "src/shape.cpp");
    EXPECT_TRUE(source.at("classes").as_array().empty());
    EXPECT_EQ(membersOf(source, "functions"), (Strings{"freeFunction function"}));
    // geo::Shape::count is reported with its class but without its namespace.
    EXPECT_EQ(membersOf(source, "variables"), (Strings{"Shape::count variable", "total variable"}));

    const auto& models = fileIn(answer, "py/pkg/models.py");
    const auto& model = classIn(models, "Model");
    EXPECT_EQ(model.at("line"), bj::value(6));
    EXPECT_EQ(model.at("extends"), bj::value("Base"));
    // metaclass=Meta is a keyword argument and not a base, so it is left out.
    EXPECT_EQ(model.at("with"), bj::value(bj::array{"Mixin"}));
    EXPECT_FALSE(model.contains("implements"));
    EXPECT_EQ(membersOf(model), (Strings{"count field", "save method", "make method static"}));
    EXPECT_EQ(membersOf(models, "functions"), (Strings{"top function"}));
    EXPECT_EQ(membersOf(models, "variables"), (Strings{"VALUE variable"}));

    const auto& java = classIn(fileIn(answer, "java/Shape.java"), "Shape");
    EXPECT_EQ(java.at("abstract"), bj::value(true));
    EXPECT_EQ(java.at("extends"), bj::value("Base"));
    EXPECT_EQ(java.at("implements"), bj::value(bj::array{"Drawable", "Comparable<Shape>"}));
    EXPECT_EQ(membersOf(java), (Strings{"count field static", "draw method"}));

    const auto& script = classIn(fileIn(answer, "web/a.ts"), "A");
    EXPECT_EQ(script.at("extends"), bj::value("B"));
    EXPECT_EQ(script.at("implements"), bj::value(bj::array{"I"}));
    EXPECT_EQ(membersOf(script), (Strings{"n field static", "area method"}));
}

TEST_F(LocalAgentTest, APathNarrowsTheOutlineAndFilesLeftOutAreReported) {
    const bj::value narrowed = outline("proj", "src/").json();
    EXPECT_EQ(narrowed.at("files").as_array().size(), 3u);

    // The byte 0xff cannot occur in UTF-8, so the name cannot go into a valid JSON string; the
    // problem gives a count in place of the name.
    writeFile(project() / "odd" / "n\xffme.py", "x = 1\n");
    writeFile(project() / "odd" / "fine.py", "x = 1\n");
    const bj::value odd = outline("proj", "odd").json();
    EXPECT_EQ(odd.at("files").as_array().size(), 1u);
    EXPECT_EQ(odd.at("problems"), bj::value(bj::array{"1 files with names that are not UTF-8 left out"}));

    // The limit applies after the path has narrowed the set: src holds three files, so two are
    // kept and one is reported.
    start(optionsWith(LocalOutlineLimits{.maxFiles = 2}));
    const bj::value capped = outline("proj", "src").json();
    EXPECT_EQ(capped.at("files").as_array().size(), 2u);
    EXPECT_EQ(capped.at("problems"), bj::value(bj::array{"1 files over the limit of 2 left out"}));
}

TEST_F(LocalAgentTest, RefusalsAndCtagsFailuresAnswerOkFalseWithTheReason) {
    const struct {
        std::string mount;
        std::string path;
        int status;
        std::string error;
    } refused[] = {
        {"proj", "../trees", 400, "path ../trees leads out of the mount"},
        {"proj", "missing", 400, "no path missing in mount proj"},
    };
    for (const auto& r : refused) {
        const Reply reply = outline(r.mount, r.path);
        EXPECT_EQ(reply.status, r.status) << r.path;
        EXPECT_EQ(reply.json(), (bj::value{{"ok", false}, {"error", r.error}})) << r.path;
    }
    // Other mounts of "local" are outline files, as for every other agent.
    EXPECT_EQ(outline("other", "").status, 404);

    // exec puts sleep in the shell's place, so ending that one process on the timeout ends the
    // sleep as well; with a plain call the sleep could outlive its shell.
    writeFile(outside() / "slow.sh", "#!/bin/sh\nexec sleep 5\n");
    fs::permissions(outside() / "slow.sh", fs::perms::owner_all);
    // No file is to blame when ctags cannot run or the time runs out.
    const struct {
        std::string program;
        std::string error;
    } failures[] = {
        {(outside() / "no-such-ctags").string(), "cannot run " + (outside() / "no-such-ctags").string() + ": No such file or directory"},
        {(outside() / "slow.sh").string(), "ctags took longer than 300 ms"},
    };
    for (const auto& f : failures) {
        start(optionsWith(LocalOutlineLimits{.ctags = {.program = f.program, .timeout = std::chrono::milliseconds(300)}}));
        const Reply reply = outline("proj", "");
        EXPECT_EQ(reply.status, 500) << f.program;
        EXPECT_EQ(reply.json(), (bj::value{{"ok", false}, {"error", f.error}})) << f.program;
    }
}

TEST_F(LocalAgentTest, AFileCtagsFailsOnIsAProblemAndTheOthersAreOutlined) {
    // A stand-in for ctags that crashes whenever it is given "bad.py" and
    // otherwise runs the real one.
    writeFile(outside() / "picky.sh",
              "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in */bad.py) kill -SEGV $$;; esac; done\nexec ctags \"$@\"\n");
    fs::permissions(outside() / "picky.sh", fs::perms::owner_all);
    writeFile(project() / "py/pkg/bad.py", "class Bad:\n    pass\n");
    // With at most three files per run, the four Python files need more than one run, and good
    // files can share the one that crashes. Their symbols must still arrive.
    start(optionsWith(LocalOutlineLimits{.filesPerCtagsRun = 3, .ctags = {.program = (outside() / "picky.sh").string()}}));
    const bj::value answer = outline("proj", "py").json();
    EXPECT_EQ(answer.at("problems"), bj::value(bj::array{"py/pkg/bad.py: ctags ended with signal 11"}));
    EXPECT_EQ(answer.at("files").as_array().size(), 4u);
    EXPECT_TRUE(fileIn(answer, "py/pkg/bad.py").at("classes").as_array().empty());
    EXPECT_EQ(classIn(fileIn(answer, "py/pkg/util.py"), "Base").at("line"), bj::value(1));
    EXPECT_EQ(classIn(fileIn(answer, "py/pkg/models.py"), "Model").at("line"), bj::value(6));
}

TEST_F(LocalAgentTest, BinaryAndOversizedFilesAreProblemsNamingThem) {
    // The length is given because the text holds NUL bytes, at which a plain C string would end: 7
    // bytes in front and 12 of class text make 19. The literal is split after \x7f and \x01
    // because the letters that follow, E and c, are hex digits and would be taken into the escape.
    writeFile(project() / "bin/tool.cpp", std::string("\x7f" "ELF\0\0\x01" "class X {};\n", 19));
    // Two short lines and one of 2048 characters pass the limit of 1024 bytes but still count as 3
    // lines.
    writeFile(project() / "bin/huge.py", "class Huge:\n    pass\n" + std::string(2048, '#') + "\n");
    writeFile(project() / "bin/fine.py", "class Fine:\n    pass\n");
    start(optionsWith(LocalOutlineLimits{.maxFileBytes = 1024}));
    const bj::value answer = outline("proj", "bin").json();
    EXPECT_EQ(answer.at("problems"), bj::value(bj::array{"bin/huge.py: larger than 1024 bytes, symbols not read",
                                                         "bin/tool.cpp: binary content, not a source file"}));
    // The two kinds of problem differ: an oversized file is listed with its line count, a binary
    // one is left out of files.
    Strings paths;
    for (const auto& file : answer.at("files").as_array()) paths.emplace_back(file.at("path").as_string());
    EXPECT_EQ(paths, (Strings{"bin/fine.py", "bin/huge.py"}));
    EXPECT_EQ(fileIn(answer, "bin/huge.py").at("lines"), bj::value(3));
    EXPECT_TRUE(fileIn(answer, "bin/huge.py").at("classes").as_array().empty());
    EXPECT_EQ(classIn(fileIn(answer, "bin/fine.py"), "Fine").at("kind"), bj::value("class"));
}

TEST_F(LocalAgentTest, LangNarrowsTheOutlineToOneLanguageFamily) {
    // A language stands for its family: c brings in the C++ files, and typescript brings in
    // web/b.js.
    const struct {
        std::string lang;
        Strings paths;
    } cases[] = {
        {"java", {"java/Shape.java"}},
        {"c", {"src/shape.cpp", "src/shape.hpp", "src/sub/base.hpp"}},
        {"typescript", {"web/a.ts", "web/b.js"}},
    };
    for (const auto& c : cases) {
        const bj::value answer =
            call("GET", "/workspaces/w/agent/local/outline?mount=proj&path=&lang=" + c.lang).json();
        Strings paths;
        for (const auto& file : answer.at("files").as_array()) paths.emplace_back(file.at("path").as_string());
        EXPECT_EQ(paths, c.paths) << c.lang;
    }
    // dart is not among the names in this message either, but outline() sends it without being
    // refused; cobol is turned down.
    const Reply unknown = call("GET", "/workspaces/w/agent/local/outline?mount=proj&path=&lang=cobol");
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.json(), (bj::value{{"ok", false}, {"error", "unknown lang cobol; one of c, cpp, python, javascript, typescript, java"}}));
    const Reply noMount = outline("nomount", "");
    EXPECT_EQ(noMount.status, 404);
    EXPECT_EQ(noMount.json(), (bj::value{{"ok", false}, {"error", "no mount nomount of agent local"}}));
}

}  // namespace
}  // namespace quorvel::canvas_dev::testing
