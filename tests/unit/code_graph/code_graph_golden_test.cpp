// Pins the code graph's whole output byte for byte: every record, key,
// rectangle and edge of the bundle, before and after it is wrapped into its
// group, for a generated outline of a few hundred files and for the outlines
// of the source trees under tests/fixtures/code_trees. The expected file
// beside this test holds one line per record (children indented under their
// parent), so a difference is named by case and record.
//
// To accept a deliberate change, write the file anew and review its diff:
//   QUORVEL_WRITE_GOLDEN=1 build/bin/unit_code_graph --gtest_filter='CodeGraphGolden.*'
#include "golden_lines.hpp"

#include "quorvel_core/code_graph/bundle_group.hpp"
#include "quorvel_core/code_graph/code_graph.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace bj = boost::json;
namespace fs = std::filesystem;
namespace qcg = quorvel::code_graph;

const char* const kExpectedPath = QUORVEL_SOURCE_DIR "/tests/unit/code_graph/code_graph_golden.txt";

// Draws whole numbers below a bound from a fixed seed; one draw per
// statement, so every compiler builds the same outline.
class Draw {
public:
    explicit Draw(unsigned seed) : engine_(seed) {}
    int below(int bound) { return static_cast<int>(engine_() % static_cast<unsigned>(bound)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937 engine_;
};

constexpr int kGeneratedFiles = 240;
constexpr int kFolders = 12;

std::string folderOf(int file) { return "folder_" + std::to_string(file % kFolders); }
std::string fileName(int file) { return "file_" + std::to_string(file) + ".dart"; }

// Class names repeat across files and now and then within one, so ids clash
// and base names need the same-file and imported-file rules.
std::string className(Draw& draw) {
    static const std::vector<std::string> names{"Model", "Repository", "Service", "Widget", "Модель", "Base",
                                                "AVeryLongControllerNameThatTheCardLayoutHasToWrapOverLines"};
    const int pick = draw.below(static_cast<int>(names.size()) + 20);
    if (pick < static_cast<int>(names.size())) return names[static_cast<std::size_t>(pick)];
    return "Class" + std::to_string(draw.below(400));
}

bj::array members(Draw& draw, bool withStatic) {
    bj::array list;
    const int count = draw.below(5);
    for (int m = 0; m < count; ++m) {
        bj::object member{{"name", m == 2 ? "member with a long descriptive name " + std::to_string(m) : "m" + std::to_string(m)},
                          {"kind", m == 0 ? "field" : "method"}};
        // Some members give no line and are numbered by their index instead;
        // two members on one line clash.
        if (!draw.chance(20)) member["line"] = 10 + m / 2;
        if (withStatic && draw.chance(30)) member["static"] = true;
        list.push_back(std::move(member));
    }
    return list;
}

bj::object classEntry(Draw& draw, int index) {
    bj::object entry;
    if (!draw.chance(10)) entry["name"] = className(draw);
    entry["kind"] = draw.chance(80) ? "class" : "mixin";
    entry["line"] = 3 + 20 * index;
    if (draw.chance(15)) entry["abstract"] = true;
    if (draw.chance(60)) entry["extends"] = "base." + className(draw) + "<T>";
    if (draw.chance(25)) entry["with"] = bj::array{className(draw).c_str(), "Unknown"};
    if (draw.chance(20)) entry["implements"] = bj::array{className(draw).c_str()};
    if (draw.chance(10)) {
        const std::string first = className(draw);
        entry["on"] = first + ", geo::" + className(draw);
    }
    entry["members"] = members(draw, true);
    return entry;
}

// Imports of every kind: the SDK, a package path under lib/, a package path
// found only by its ending, relative paths up and across folders, and paths
// that name no file of the outline.
bj::array imports(Draw& draw, int file) {
    bj::array list{"dart:async"};
    const int count = draw.below(4);
    for (int i = 0; i < count; ++i) {
        const int target = draw.below(kGeneratedFiles);
        switch (draw.below(5)) {
        case 0: list.emplace_back("package:app/" + folderOf(target) + "/" + fileName(target)); break;
        case 1: list.emplace_back("package:app/" + fileName(target)); break;
        case 2: list.emplace_back("../" + folderOf(target) + "/" + fileName(target)); break;
        case 3: list.emplace_back("./" + fileName(target - target % kFolders + file % kFolders)); break;
        default: list.emplace_back("../../missing/" + fileName(target)); break;
        }
    }
    return list;
}

bj::object fileEntry(Draw& draw, int file) {
    // A few files lie outside lib/, and one path is given twice.
    const std::string path = (file % 37 == 5 ? "tool/" : "lib/") + folderOf(file) + "/" + fileName(file == 17 ? 16 : file);
    bj::object entry{{"path", path}, {"lines", 40 + draw.below(400)}};
    entry["imports"] = imports(draw, file);
    if (draw.chance(10)) entry["lang"] = "kotlin";
    if (draw.chance(10)) entry["library"] = "lib_" + std::to_string(file);
    if (draw.chance(10)) entry["partOf"] = fileName(file - kFolders);
    if (draw.chance(10)) entry["parts"] = bj::array{fileName(file + kFolders).c_str(), "gen/" + fileName(file) + ".g"};
    bj::array classes;
    const int classCount = draw.below(4);
    for (int index = 0; index < classCount; ++index) classes.push_back(classEntry(draw, index));
    entry["classes"] = std::move(classes);
    if (draw.chance(30)) entry["functions"] = members(draw, false);
    if (draw.chance(20)) entry["variables"] = members(draw, false);
    return entry;
}

bj::object generatedOutline() {
    Draw draw(25);
    bj::array files;
    for (int file = 0; file < kGeneratedFiles; ++file) files.push_back(fileEntry(draw, file));
    return {{"files", std::move(files)}};
}

// The outline each code tree fixture expects, in folder name order.
std::vector<std::pair<std::string, bj::object>> fixtureOutlines() {
    std::vector<fs::path> trees;
    for (const auto& entry : fs::directory_iterator(fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/code_trees")) {
        if (entry.is_directory()) trees.push_back(entry.path());
    }
    std::sort(trees.begin(), trees.end());
    std::vector<std::pair<std::string, bj::object>> outlines;
    for (const fs::path& tree : trees) {
        std::ifstream in(tree / "expected.json");
        std::stringstream text;
        text << in.rdbuf();
        const bj::value expected = quorvel::json::parseJson(text.str());
        outlines.emplace_back(tree.filename().string(), bj::object{{"files", expected.at("files")}});
    }
    return outlines;
}

// A record without its children, then each child one level deeper.
void appendRecordLines(const bj::value& record, const std::string& indent, std::vector<std::string>& lines) {
    if (!record.is_object() || !record.as_object().contains("children")) {
        lines.push_back(indent + quorvel::json::toJson(record));
        return;
    }
    bj::object bare = record.as_object();
    bare["children"] = bj::array();
    lines.push_back(indent + quorvel::json::toJson(bare));
    for (const bj::value& child : record.as_object().at("children").as_array()) appendRecordLines(child, indent + "  ", lines);
}

// The bundle's other keys on one line, then its tree and edges.
void appendBundleLines(const bj::object& bundle, const std::string& heading, std::vector<std::string>& lines) {
    lines.push_back(heading);
    bj::object rest = bundle;
    rest.erase("tree");
    rest.erase("edges");
    lines.push_back(quorvel::json::toJson(rest));
    for (const bj::value& record : bundle.at("tree").as_array()) appendRecordLines(record, "", lines);
    for (const bj::value& edge : bundle.at("edges").as_array()) lines.push_back(quorvel::json::toJson(edge));
}

void appendCaseLines(const std::string& name, const bj::object& outline, std::vector<std::string>& lines) {
    bj::object bundle = qcg::codeGraphBundle(outline, name == "generated" ? "agent:a/m/lib" : "");
    appendBundleLines(bundle, "case " + name + " bundle", lines);
    appendBundleLines(qcg::wrapBundleInGroup(std::move(bundle), "code-a_m_lib", "Код: a/m/lib"), "case " + name + " wrapped",
                      lines);
}

std::vector<std::string> allLines() {
    std::vector<std::string> lines;
    appendCaseLines("generated", generatedOutline(), lines);
    for (const auto& [name, outline] : fixtureOutlines()) appendCaseLines(name, outline, lines);
    return lines;
}

}  // namespace

TEST(CodeGraphGolden, EveryRecordOfGeneratedAndFixtureOutlinesIsUnchanged) {
    quorvel::test_support::expectSameAsGolden(kExpectedPath, allLines(), "case ");
}
