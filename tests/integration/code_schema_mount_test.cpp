// code_schema on a real source tree: the local canvas server outlines a
// small C++ and Python tree with Universal Ctags (--mount), and the picture
// written into the workspace has its classes, members, inheritance and
// import edges.
#include "canvas_test.hpp"
#include "files.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <filesystem>
#include <map>
#include <set>

using quorvel::test_support::CanvasTest;
using quorvel::test_support::writeFile;
namespace bj = boost::json;
namespace fs = std::filesystem;
using quorvel::json::textFormOf;

namespace {

// Runs code_schema against a source tree written to disk for the test, so the outline comes from
// real parsing and not from a prepared JSON.
class CodeSchemaOfMount : public CanvasTest {
protected:
    // Does not call CanvasTest::SetUp, because the mount must be in the options before the server
    // starts. The files are written first, then the server is started, then the workspace is
    // stored on it.
    void SetUp() override {
        const fs::path tree = folder.path() / "src";
        writeFile(tree / "shapes/shape.hpp",
                  "#pragma once\nclass Shape {\npublic:\n    virtual double area() const = 0;\n"
                  "    static int count;\n};\n");
        // Holds one include of each kind: the quoted one leads to a file of the tree, the one in
        // angle brackets does not.
        writeFile(tree / "shapes/circle.hpp",
                  "#pragma once\n#include \"shape.hpp\"\n#include <vector>\nclass Circle : public Shape {\npublic:\n"
                  "    double area() const override;\n    double radius = 1;\n};\n");
        writeFile(tree / "py/animals.py", "class Animal:\n    def speak(self):\n        return ''\n");
        writeFile(tree / "py/dog.py",
                  "from .animals import Animal\nimport os\n\nclass Dog(Animal):\n    def speak(self):\n"
                  "        return 'woof'\n");
        quorvel::canvas_dev::CanvasDevOptions options;
        // The text before "=" is the mount's name, which the tool call passes as "mount".
        options.mounts.add("src=" + tree.string());
        startServer(std::move(options));
        // The workspace starts empty, so the first record of its tree after the run is the
        // generated group, which recordsByName relies on.
        server->putWorkspace("w", bj::object{{"version", 1}, {"tree", bj::array{}}, {"edges", bj::array{}}});
    }

    // Every record under the generated group, by its values' name, or path for a file.
    std::map<std::string, bj::object> recordsByName(const bj::object& bundle) const {
        std::map<std::string, bj::object> records;
        // The tree is walked with a stack of pointers into the bundle, so the bundle must not
        // change meanwhile. The map receives copies and can outlive it.
        std::vector<const bj::object*> pending{&bundle.at("tree").at(0).as_object()};
        while (!pending.empty()) {
            const bj::object* record = pending.back();
            pending.pop_back();
            if (const bj::value* values = record->if_contains("values")) {
                const bj::object& named = values->as_object();
                // A path takes precedence over a name. Records that share a name, such as the two
                // "area" or the two "speak" methods, fall on one entry, and the one visited last
                // stays.
                records[textFormOf(named, named.contains("path") ? "path" : "name")] = *record;
            }
            if (const bj::value* children = record->if_contains("children"))
                for (const bj::value& child : children->as_array()) pending.push_back(&child.as_object());
        }
        return records;
    }
};

TEST_F(CodeSchemaOfMount, ClassesMembersInheritanceAndImportsOfACppAndPythonTree) {
    const bj::object result = session().callTool("code_schema", bj::object{{"ws", "w"}, {"agent", "local"}, {"mount", "src"}});
    ASSERT_FALSE(isError(result)) << resultText(result);
    // Four files with one class each: Shape, Circle, Animal and Dog.
    EXPECT_NE(resultText(result).find("файлов 4, классов 4"), std::string::npos) << resultText(result);

    const bj::object bundle = server->readWorkspace("w")->as_object();
    // An ASSERT, since recordsByName reads the first record of the tree.
    ASSERT_EQ(bundle.at("tree").as_array().size(), 1u);
    const auto records = recordsByName(bundle);
    for (const char* name : {"Shape", "Circle", "Animal", "Dog", "area", "count", "radius", "speak"})
        EXPECT_TRUE(records.contains(name)) << name;
    EXPECT_EQ(textFormOf(records.at("Circle").at("values").as_object(), "extends"), "Shape");
    EXPECT_EQ(textFormOf(records.at("Dog").at("values").as_object(), "extends"), "Animal");

    // Edges by label, between the keys of the names they join.
    std::map<std::string, std::string> nameOfKey;
    // Turns the map round to look names up by key. Of records that share a name, just the one kept
    // in the map is found.
    for (const auto& [name, record] : records) nameOfKey[quorvel::bundle::nodeKey(record)] = name;
    std::set<std::string> joins;
    for (const bj::value& edge : bundle.at("edges").as_array()) {
        const bj::object& e = edge.as_object();
        // An end with no known name keeps its key, so an unexpected edge still shows up readably
        // in a failure.
        const std::string start = nameOfKey.contains(textFormOf(e, "start")) ? nameOfKey[textFormOf(e, "start")]
                                                                             : textFormOf(e, "start");
        const std::string end = nameOfKey.contains(textFormOf(e, "end")) ? nameOfKey[textFormOf(e, "end")]
                                                                         : textFormOf(e, "end");
        joins.insert(textFormOf(e, "label") + " " + start + " -> " + end);
    }
    EXPECT_TRUE(joins.contains("extends Circle -> Shape"));
    EXPECT_TRUE(joins.contains("extends Dog -> Animal"));
    // The quoted include and the relative import join their files; <vector>
    // and os lie outside the tree and join nothing.
    std::set<std::string> imports;
    // The imports are compared as a whole set, so an extra edge, for instance one for <vector> or
    // os, fails the test as much as a missing one.
    for (const std::string& join : joins)
        if (join.starts_with("import ")) imports.insert(join);
    EXPECT_EQ(imports, (std::set<std::string>{"import py/dog.py -> py/animals.py",
                                              "import shapes/circle.hpp -> shapes/shape.hpp"}));
}

}  // namespace
