// The code graph: ids, import resolution, inheritance edges, member cards,
// the arrangement of file groups, the card measurement and bad outlines.
#include "quorvel_core/code_graph/bundle_group.hpp"
#include "quorvel_core/code_graph/code_graph.hpp"
#include "quorvel_core/code_graph/code_graph_arrange.hpp"
#include "quorvel_core/code_graph/code_graph_measure.hpp"
#include "quorvel_core/code_graph/code_graph_types.hpp"
#include "quorvel_core/code_graph/graph_arena.hpp"
#include "quorvel_core/code_graph/code_import.hpp"
#include "quorvel_core/code_graph/code_outline.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/scene/model/scene_load.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bj = boost::json;
namespace detail = quorvel::code_graph::detail;
using quorvel::json::parseJson;
using quorvel::json::toJson;
using quorvel::code_graph::CodeOutlineError;
using quorvel::code_graph::codeGraphBundle;
using quorvel::code_graph::codeGraphTypes;

namespace {

// The text must hold a JSON object at its top.
bj::object outline(std::string_view text) { return parseJson(text).as_object(); }

// Edges as "label: from -> to", ids without the namespace.
std::vector<std::string> edgeLines(const bj::array& edges) {
    std::vector<std::string> lines;
    for (const bj::value& entry : edges) {
        const bj::object& edge = entry.as_object();
        // Cuts a fixed eight characters, so this suits the edges of an unwrapped graph. An end in
        // a namespace of another length would be cut in the wrong place, and a key shorter than
        // eight makes substr throw.
        const auto bare = [](const bj::value& key) { return std::string(key.as_string()).substr(8); };  // "global::"
        lines.push_back(std::string(edge.at("label").as_string()) + ": " + bare(edge.at("start")) + " -> " +
                        bare(edge.at("end")));
    }
    return lines;
}

// Keeps the order of the records, so comparing the result checks order as well as names.
std::vector<std::string> ids(const bj::array& records) {
    std::vector<std::string> out;
    for (const bj::value& record : records) out.emplace_back(record.at("id").as_string());
    return out;
}

// The reference points into the array passed in, which must outlive it. The first child of a group
// is the file's card and the class cards follow.
const bj::array& cardsOf(const bj::array& groups, std::size_t group) { return groups.at(group).at("children").as_array(); }

// The width and height of every file and class card when the whole bundle
// is loaded and laid out, by card id.
std::map<std::string, std::pair<double, double>> laidOutSizes(bj::object bundle) {
    // A new registry and scene for each call, so that types or nodes of an earlier bundle cannot
    // affect the sizes.
    const auto registry = std::make_shared<quorvel::types::TypeRegistry>();
    const auto scene = quorvel::scene::Scene::create();
    quorvel::scene::fromJson(*scene, bundle, registry);
    scene->layout();
    std::map<std::string, std::pair<double, double>> laidOut;
    for (const auto& node : scene->all()) {
        // The cast passes over nodes that are not typed, such as groups. Member cards are typed
        // too and are left out by their type id, which leaves the file and class cards that the
        // measurement deals with.
        if (const auto* card = dynamic_cast<const quorvel::scene::TypedNode*>(node.get());
            card && card->typeId != "code-member")
            laidOut[card->id] = {card->width, card->height};
    }
    return laidOut;
}

}  // namespace

// An entry that is no object is skipped. "Lib" comes before "lib" because the order is by code
// unit, and upper case has the lower codes. The slash and the dot of a path become "_" in its id.
TEST(CodeGraphIds, FilesComeInPathOrderWithIdsFromTheirPaths) {
    const auto records = detail::codeGraphRecords(
        outline(R"({"files": [{"path": "lib/b.dart"}, "skipped", {"path": "lib/a.dart"}, {"path": "Lib/c.dart"}]})"), "");
    EXPECT_EQ(ids(records.groups), (std::vector<std::string>{"g_Lib_c_dart", "g_lib_a_dart", "g_lib_b_dart"}));
    // Group and file card share the path part of the id and differ in the prefix, "g_" against
    // "f_", which keeps their keys apart.
    EXPECT_EQ(cardsOf(records.groups, 1).at(0).at("id").as_string(), "f_lib_a_dart");
    // The card shows the last part of the path, the group the whole path.
    EXPECT_EQ(cardsOf(records.groups, 1).at(0).at("name").as_string(), "a.dart");
    EXPECT_EQ(records.groups.at(1).at("name").as_string(), "lib/a.dart");
}

TEST(CodeGraphIds, PathsSortByUtf16UnitsNotBytes) {
    // U+FF5E sorts after U+1F600 in UTF-16 (a surrogate pair starts with
    // 0xD83D), though its UTF-8 bytes sort first.
    const auto records =
        detail::codeGraphRecords(outline(R"({"files": [{"path": "～"}, {"path": "😀"}, {"path": "я"}]})"), "");
    // Names are compared here rather than ids, since a group's name holds the path as written.
    std::vector<std::string> names;
    for (const bj::value& group : records.groups) names.emplace_back(group.at("name").as_string());
    EXPECT_EQ(names, (std::vector<std::string>{"я", "😀", "～"}));
}

TEST(CodeGraphIds, ClassesAnonymousClassesAndMembers) {
    const auto records = detail::codeGraphRecords(outline(R"({"files": [{"path": "lib/m.dart",
        "functions": [{"name": "main", "kind": "method", "line": 3}, 7],
        "variables": [{"name": "x"}, {"name": "y", "line": 40}],
        "classes": [{}, {"name": ""}, {"name": "Foo<T>", "members": [{"name": "a"}, {"name": "b"}, {"name": "c"},
                    {"name": "op+", "static": true}, {"name": "d", "line": 40.5}]}, {}]}]})"),
                                                  "");
    const bj::array& cards = cardsOf(records.groups, 0);
    // The number of an unnamed class is its place in the class list counted from one, with named
    // classes counted too: "Foo<T>" is third, so the last one is "anon4". An empty name counts as
    // no name.
    EXPECT_EQ(ids(cards), (std::vector<std::string>{"f_lib_m_dart", "f_lib_m_dart__anon1", "f_lib_m_dart__anon2",
                                                    "f_lib_m_dart__Foo_T_", "f_lib_m_dart__anon4"}));
    // File members: the functions, then the variables, kinds forced; an id
    // ends in the line as written or in the index in the member list.
    EXPECT_EQ(ids(cards.at(0).at("children").as_array()),
              (std::vector<std::string>{"f_lib_m_dart__main_3", "f_lib_m_dart__x_1", "f_lib_m_dart__y_40"}));
    // This is the third member, so its y is 96 + 2 * 66 = 228, where 66 is the height of 60 and a
    // gap of 6. A member that is not static gets no "static" key.
    EXPECT_EQ(toJson(cards.at(0).at("children").at(2)),
              R"({"namespace":"global","id":"f_lib_m_dart__y_40","x":14,"y":228,"width":236,"height":60,)"
              R"("zIndex":0,"visible":true,"fieldId":"members","type":"typed","typeId":"code-member",)"
              R"("values":{"name":"y","kind":"variable","line":40},"children":[]})");
    // The outline calls it a "method", but a member from "functions" is a "function".
    EXPECT_EQ(toJson(cards.at(0).at("children").at(0).at("values")), R"({"name":"main","kind":"function","line":3})");
    const bj::array& members = cards.at(3).at("children").as_array();
    EXPECT_EQ(ids(members), (std::vector<std::string>{"f_lib_m_dart__Foo_T___a_0", "f_lib_m_dart__Foo_T___b_1",
                                                      "f_lib_m_dart__Foo_T___c_2", "f_lib_m_dart__Foo_T___op__3",
                                                      "f_lib_m_dart__Foo_T___d_40.5"}));
    // Without a line the value is 0, while the id ends in the index 3. The two are derived
    // separately.
    EXPECT_EQ(toJson(members.at(3).at("values")), R"({"name":"op+","kind":"","line":0,"static":true})");
    EXPECT_EQ(toJson(members.at(4).at("values")), R"({"name":"d","kind":"","line":40})");
    // The fifth member stands at 96 + 264 = 360.
    EXPECT_EQ(members.at(4).at("y").as_int64(), 96 + 66 * 4);
}

TEST(CodeGraphRecords, CardsAndGroupsBeforeMeasuring) {
    // The outline mixes usable values with empty ones and ones of the wrong kind, to show which
    // become text or numbers, which fall back to a default and which drop their key.
    const auto records = detail::codeGraphRecords(outline(R"({"lang": "kotlin", "files": [{"path": "src/a.kt",
        "lines": 12.9, "library": "", "partOf": "main.kt", "imports": ["b.kt", 5], "parts": [],
        "functions": [{"name": "f"}, {"name": "g"}],
        "classes": [{"name": "A", "kind": "mixin", "line": "7", "abstract": "yes", "extends": "B", "with": [],
                     "implements": ["C", null], "on": " D , E "}]}]})"),
                                                  "agent:bot/app/src");
    const bj::object& group = records.groups.at(0).as_object();
    const bj::array& cards = group.at("children").as_array();
    // A copy, so that the children can be erased to compare the card's own keys while the group
    // stays whole.
    bj::object fileCard = cards.at(0).as_object();
    fileCard.erase("children");
    // 12.9 lines are cut to 12, and the import 5 becomes the text "5". The empty "library" and
    // "parts" leave no key. The height is 110 for an empty card plus 66 for each of two members,
    // 242 in all.
    EXPECT_EQ(toJson(fileCard),
              R"({"namespace":"global","id":"f_src_a_kt","name":"a.kt","x":0,"y":0,"width":260,"height":242,)"
              R"("zIndex":0,"visible":true,"type":"typed","typeId":"code-file","values":{"path":"src/a.kt",)"
              R"("lang":"kotlin","lines":12,"partOf":"main.kt","imports":["b.kt","5"],"source":"agent:bot/app/src"}})");
    // The line "7" is a text and reads as 0, and "yes" is not true, so "abstract" is absent. The
    // "on" text keeps its spaces here, since splitting it into names is a matter for the edges.
    EXPECT_EQ(toJson(cards.at(1).at("values")),
              R"({"name":"A","kind":"mixin","file":"src/a.kt","line":0,"extends":"B","implements":["C","null"],)"
              R"("on":" D , E ","source":"agent:bot/app/src"})");
    EXPECT_EQ(cards.at(1).at("height").as_int64(), 110);
    bj::object groupOnly = group;
    groupOnly.erase("children");
    // The width is that of a card, 260, plus 32. The height stays 0 until arrangeGroups has
    // stacked the cards.
    EXPECT_EQ(toJson(groupOnly), R"({"namespace":"global","id":"g_src_a_kt","name":"src/a.kt","x":0,"y":0,)"
                                 R"("width":292,"height":0,"zIndex":0,"visible":true,"type":"group","frame":true})");
}

TEST(CodeGraphImports, ResolveRelativePackageAndDartSpecifications) {
    // Maps a path to the id of its file. Three paths end in "src/u.dart", so the package cases can
    // tell which of them is preferred.
    const detail::FileIds withLib{{"lib/y.dart", "Y"},   {"lib/src/x.dart", "X"}, {"lib/src/z.dart", "Z"},
                                  {"lib/src/u.dart", "U"}, {"src/u.dart", "SU"},  {"a/src/u.dart", "AU"},
                                  {"top.dart", "T"}};
    // Removing the preferred path shows the next choice: first the path under lib/, then the path
    // as it stands, then a path that merely ends in it. The same specification thus gives "U",
    // "SU" and "AU".
    detail::FileIds withoutLib = withLib;
    withoutLib.erase("lib/src/u.dart");
    detail::FileIds onlySuffix = withoutLib;
    onlySuffix.erase("src/u.dart");

    struct Case {
        std::string spec;
        std::string from;
        // Points at one of the three maps above, which outlive the cases.
        const detail::FileIds* files;
        std::optional<std::string> target;
    };
    // In the fifth row ".." goes from lib/src to lib, the "." and the empty part change nothing,
    // and "src" goes back down to lib/src/z.dart. A "dart:" specification resolves to nothing even
    // when the rest of it, as in "dart:../y.dart", would name a file.
    const std::vector<Case> cases{
        {"../y.dart", "lib/src/x.dart", &withLib, "Y"},
        {"./z.dart", "lib/src/x.dart", &withLib, "Z"},
        {"z.dart", "lib/src/x.dart", &withLib, "Z"},
        {"x.dart", "lib/src/x.dart", &withLib, "X"},  // itself; the graph drops such an edge
        {".././/src/./z.dart", "lib/src/x.dart", &withLib, "Z"},
        {"../../../../top.dart", "lib/src/x.dart", &withLib, "T"},  // ".." never climbs above the top
        {"lib/y.dart", "top.dart", &withLib, "Y"},                  // a file without a folder
        {"/lib/y.dart", "top.dart", &withLib, "Y"},
        {"missing.dart", "lib/src/x.dart", &withLib, std::nullopt},
        {"package:app/src/u.dart", "top.dart", &withLib, "U"},
        {"package:app/src/u.dart", "top.dart", &withoutLib, "SU"},
        {"package:app/src/u.dart", "top.dart", &onlySuffix, "AU"},
        {"package:app/y.dart", "top.dart", &withLib, "Y"},
        {"package:app", "top.dart", &withLib, std::nullopt},
        {"package:other/none.dart", "top.dart", &withLib, std::nullopt},
        {"dart:core", "lib/src/x.dart", &withLib, std::nullopt},
        {"dart:../y.dart", "lib/src/x.dart", &withLib, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::resolveImport(c.spec, c.from, *c.files), c.target) << c.spec << " from " << c.from;
    }
}

TEST(CodeGraphImports, ImportAndPartEdgesAreDashedAndSkipTheFileItself) {
    // The "partOf" of z.dart makes no edge of its own; the "part" edge comes from the "parts" list
    // of x.dart. The SDK import, the unknown path and the import of the file itself add none
    // either.
    const auto records = detail::codeGraphRecords(outline(R"({"files": [
        {"path": "lib/src/x.dart", "imports": ["../y.dart", "x.dart", "dart:io", "nowhere.dart"], "parts": ["./z.dart"]},
        {"path": "lib/y.dart", "imports": ["package:app/src/x.dart"]},
        {"path": "lib/src/z.dart", "partOf": "x.dart"}]})"),
                                                  "");
    // Files in path order: lib/src/x, lib/src/z, lib/y.
    EXPECT_EQ(edgeLines(records.edges),
              (std::vector<std::string>{"import: f_lib_src_x_dart -> f_lib_y_dart", "part: f_lib_src_x_dart -> f_lib_src_z_dart",
                                        "import: f_lib_y_dart -> f_lib_src_x_dart"}));
    // An end is the full key, namespace and id joined by "::". That is the form in which
    // wrapBundleInGroup later looks ends up to rename them.
    EXPECT_EQ(toJson(records.edges.at(0)),
              R"({"namespace":"global","id":"ce0","x":0,"y":0,"width":0,"height":0,"zIndex":0,"visible":true,)"
              R"("type":"edge","start":"global::f_lib_src_x_dart","end":"global::f_lib_y_dart","kind":"bezier",)"
              R"("role":"reference","arrow":true,"strokeWidth":1,"dash":"dashed","label":"import"})");
}

TEST(CodeGraphInheritance, BaseNamesLinkWithoutTypeArgumentsAndPrefixes) {
    // A base is reduced to its bare name: "base.Model<T>" to "Model" and "geo::Api" to "Api".
    // "Comparable<User>" means "Comparable", which no file defines, and not "User". The class
    // named "null" is there because an absent base must not be read as that text and linked to it.
    const auto records = detail::codeGraphRecords(outline(R"({"files": [
        {"path": "lib/b.dart", "classes": [
            {"name": "User", "extends": "base.Model<T>", "with": ["Logging", "Missing"], "implements": ["Comparable<User>", "geo::Api"]},
            {"name": "Ext", "kind": "extension", "on": "User, Model ,,"},
            {"name": "Loop", "extends": "Loop"},
            {"name": "null"}]},
        {"path": "lib/a.dart", "classes": [{"name": "Model"}, {"name": "Logging", "kind": "mixin"}, {"name": "Api"}]}]})"),
                                                  "");
    // Within a class the edges run extends, with, implements, on. The "on" text is split at
    // commas, with blanks trimmed and empty pieces skipped. "Loop" gets no edge, as its base could
    // be nothing but itself.
    EXPECT_EQ(edgeLines(records.edges), (std::vector<std::string>{
                                            "extends: f_lib_b_dart__User -> f_lib_a_dart__Model",
                                            "with: f_lib_b_dart__User -> f_lib_a_dart__Logging",
                                            "implements: f_lib_b_dart__User -> f_lib_a_dart__Api",
                                            "on: f_lib_b_dart__Ext -> f_lib_b_dart__User",
                                            "on: f_lib_b_dart__Ext -> f_lib_a_dart__Model",
                                        }));
    const bj::object& edge = records.edges.at(0).as_object();
    // Inheritance is drawn solid and 2 wide, which sets it apart from the dashed imports with
    // their width of 1.
    EXPECT_EQ(edge.at("strokeWidth").as_int64(), 2);
    EXPECT_FALSE(edge.contains("dash"));
}

TEST(CodeGraphInheritance, ANameSeveralClassesShareMeansTheSameFileThenAnImportedOneElseNothing) {
    // "Base" is defined in a.py, b.py and c.py; x.py's class "Child" names it.
    struct Case {
        std::string childFile;  // the file entry of x.py, without its closing brace
        std::string expected;   // the edge, empty for none
    };
    // One imported candidate decides the matter, two leave it open, and then no edge is drawn
    // rather than a guessed one. A name defined once in the whole outline, like "Unique", links
    // without an import.
    const std::vector<Case> cases{
        {R"("classes": [{"name": "Base"}, {"name": "Child", "extends": "Base"}])", "extends: f_x_py__Child -> f_x_py__Base"},
        {R"("imports": ["b.py"], "classes": [{"name": "Child", "extends": "Base"}])", "extends: f_x_py__Child -> f_b_py__Base"},
        {R"("imports": ["a.py", "c.py"], "classes": [{"name": "Child", "extends": "Base"}])", ""},
        {R"("classes": [{"name": "Child", "extends": "Base"}])", ""},
        {R"("classes": [{"name": "Child", "extends": "Unique"}])", "extends: f_x_py__Child -> f_c_py__Unique"},
        // A class named like its base means the other one.
        {R"("imports": ["a.py"], "classes": [{"name": "Base", "extends": "mod.Base"}])", "extends: f_x_py__Base -> f_a_py__Base"},
    };
    for (const Case& c : cases) {
        const auto records = detail::codeGraphRecords(outline(R"({"files": [
            {"path": "a.py", "classes": [{"name": "Base"}]}, {"path": "b.py", "classes": [{"name": "Base"}]},
            {"path": "c.py", "classes": [{"name": "Base"}, {"name": "Unique"}]},
            {"path": "x.py", )" + c.childFile + "}]}"),
                                                      "");
        std::vector<std::string> inheritance;
        // Rows with imports also give import edges, which are not the subject here. The prefix
        // "import" does not match "implements", so no inheritance edge would be lost.
        for (const std::string& line : edgeLines(records.edges)) {
            if (!line.starts_with("import")) inheritance.push_back(line);
        }
        // Compares whole lists, so an extra edge fails a row just as a missing one does.
        EXPECT_EQ(inheritance, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected})
            << c.childFile;
    }
}

TEST(CodeGraphIds, ClashingIdsGetANumberedSuffixTheSameOnEveryRun) {
    // Two specialisations of one template, a path that differs from another
    // only in a character ids drop, and a class named like a member's id.
    const bj::object clashing = outline(R"({"files": [
        {"path": "a_b.h", "classes": [{"name": "Box", "members": [{"name": "get", "line": 3}, {"name": "get", "line": 3}]},
                                       {"name": "Box", "extends": "Box"}]},
        {"path": "a-b.h", "functions": [{"name": "f", "line": 1}], "classes": [{"name": "f_1"}]}]})");
    // Ids are claimed in path order, so which record keeps the plain id depends on the paths and
    // not on the order of the files in the outline, where "a_b.h" stands first.
    const auto records = detail::codeGraphRecords(clashing, "");
    // "a-b.h" sorts first and keeps the plain ids; classes claim theirs
    // before members do.
    EXPECT_EQ(ids(records.groups), (std::vector<std::string>{"g_a_b_h", "g_a_b_h-2"}));
    const bj::array& first = cardsOf(records.groups, 0);
    const bj::array& second = cardsOf(records.groups, 1);
    EXPECT_EQ(ids(first), (std::vector<std::string>{"f_a_b_h", "f_a_b_h__f_1"}));
    EXPECT_EQ(ids(first.at(0).at("children").as_array()), (std::vector<std::string>{"f_a_b_h__f_1-2"}));
    // The ids of classes and members are built on the file's id with its suffix, so the "-2" of
    // the second file runs through all its records.
    EXPECT_EQ(ids(second), (std::vector<std::string>{"f_a_b_h-2", "f_a_b_h-2__Box", "f_a_b_h-2__Box-2"}));
    EXPECT_EQ(ids(second.at(1).at("children").as_array()),
              (std::vector<std::string>{"f_a_b_h-2__Box__get_3", "f_a_b_h-2__Box__get_3-2"}));
    // The second specialisation derives from the first, in its own file.
    EXPECT_EQ(edgeLines(records.edges), (std::vector<std::string>{"extends: f_a_b_h-2__Box-2 -> f_a_b_h-2__Box"}));

    // A second run must start counting afresh. A counter that outlived the call would give other
    // suffixes here.
    EXPECT_EQ(toJson(detail::codeGraphRecords(clashing, "").groups), toJson(records.groups));
    // Every key of the bundle is unique, so it wraps.
    EXPECT_NO_THROW(quorvel::code_graph::wrapBundleInGroup(codeGraphBundle(clashing, ""), "code-x", "x"));
}

// Calls arrangeGroups with hand-made sizes, which keeps the expected numbers free of any text
// measurement.
TEST(CodeGraphArrange, CardsStackInsideGroupsAndGroupsRunInRows) {
    // Four groups give two columns; the third starts a new row 60 below the
    // taller of the first two.
    auto records = detail::codeGraphRecords(outline(R"({"files": [
        {"path": "a", "classes": [{"name": "A"}]}, {"path": "b"}, {"path": "c"}, {"path": "d"}]})"),
                                            "");
    // Sizes are found by card id, and the files "c" and "d" are left out on purpose. "f_b" is 200
    // wide, yet its group comes out at 292 = 260 + 32, so a narrow card does not shrink the group.
    const detail::CardSizes sizes{{"f_a", {300, 100}}, {"f_a__A", {250.5, 80}}, {"f_b", {200, 400}}};
    detail::arrangeGroups(records.groups, sizes);
    const auto geometry = [&](std::size_t group) {
        const bj::object& g = records.groups.at(group).as_object();
        return toJson(bj::array{g.at("x"), g.at("y"), g.at("width"), g.at("height")});
    };
    // 26 + 16 + 100 + 12 + 80 + 16 = 250 high, the widest card + 32 wide.
    EXPECT_EQ(geometry(0), "[0,0,332,250]");
    // 42 to the first card, its height of 100 and a gap of 12 make 154.
    EXPECT_EQ(toJson(cardsOf(records.groups, 0).at(1).at("y")), "154");
    EXPECT_EQ(toJson(cardsOf(records.groups, 0).at(1).at("x")), "16");
    // The card takes its measured width and is not stretched to the 300 of the widest one.
    EXPECT_EQ(toJson(cardsOf(records.groups, 0).at(1).at("width")), "250.5");
    // Unmeasured cards keep 260 and their own height (110 without members).
    EXPECT_EQ(geometry(1), "[412,0,292,458]");
    // The first row is as high as its second group, 42 + 400 + 16 = 458, and 458 + 60 = 518. The
    // group itself is 42 + 110 + 16 = 168 high.
    EXPECT_EQ(geometry(2), "[0,518,292,168]");
    // Within a row the x runs on from the group before it: 292 + 80 = 372, against 332 + 80 = 412
    // in the first row. Columns therefore need not line up.
    EXPECT_EQ(geometry(3), "[372,518,292,168]");
}

TEST(CodeGraphArrange, ColumnsAreTheCeilingOfTheSquareRoot) {
    // The square root of 5 is about 2.24 and gives 3 columns; that of 10 is about 3.16 and gives
    // 4. The squares 4 and 9 check that an exact root is not raised by one.
    for (const auto& [files, columns] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {4, 2}, {5, 3}, {9, 3}, {10, 4}}) {
        bj::array list;
        for (int i = 0; i < files; ++i) list.push_back(bj::object{{"path", std::to_string(i)}});
        auto records = detail::codeGraphRecords(bj::object{{"files", list}}, "");
        // With no sizes given, the cards keep the ones they were made with.
        detail::arrangeGroups(records.groups, {});
        int firstRow = 0;
        // The first row is the one at y 0, so the groups standing there are as many as the
        // columns.
        for (const bj::value& group : records.groups) firstRow += group.at("y").as_int64() == 0 ? 1 : 0;
        EXPECT_EQ(firstRow, columns) << files << " files";
    }
}

TEST(CodeGraphBundle, MeasuredSizesAreTheOnesTheLoadedBundleLaysOutTo) {
    const bj::object bundle = codeGraphBundle(outline(R"({"files": [
        {"path": "lib/a.dart", "functions": [{"name": "main"}], "classes": [
            {"name": "Wide_class_name_that_needs_room_in_the_header", "members": [{"name": "a"}, {"name": "b"}, {"name": "c"}]},
            {"name": "Small"}]},
        {"path": "lib/b.dart", "imports": ["a.dart"]}]})"),
                                              "agent:x/y/");
    // The bundle brings its own type documents, so it can be loaded into an empty registry, as
    // laidOutSizes does.
    EXPECT_EQ(toJson(bundle.at("types")), toJson(codeGraphTypes()));
    EXPECT_EQ(bundle.at("edges").as_array().size(), 1u);

    // Loading the written bundle and laying it out gives the very sizes
    // that the cards were given: the canvas shows them as arranged.
    const auto laidOut = laidOutSizes(bundle);
    const bj::array& cards = cardsOf(bundle.at("tree").as_array(), 0);
    // Two file cards and two class cards. The size is asserted first because the lookups below
    // throw for an absent id.
    ASSERT_EQ(laidOut.size(), 4u);
    // The first card starts below the group's header of 26 and a margin of 16.
    double top = 42;
    for (const bj::value& entry : cards) {
        const bj::object& card = entry.as_object();
        const auto& [width, height] = laidOut.at(std::string(card.at("id").as_string()));
        // A size may be stored as an integer or as a double, and to_number reads both. The
        // comparison is exact, since a card off by a fraction would shift once the scene is laid
        // out.
        EXPECT_EQ(card.at("width").to_number<double>(), width) << card.at("id");
        EXPECT_EQ(card.at("height").to_number<double>(), height) << card.at("id");
        // Each card stands right below the one before it, at the height the scene gives that one
        // plus 12. A wrong height would therefore show in the next card's y as well.
        EXPECT_EQ(card.at("y").to_number<double>(), top);
        top += height + 12;
    }
    // More members make a taller card.
    EXPECT_GT(laidOut.at("f_lib_a_dart__Wide_class_name_that_needs_room_in_the_header").second,
              laidOut.at("f_lib_a_dart__Small").second);
}

// Only one card of each shape is laid out when the cards are measured; every
// card still gets the size that laying out all the groups gives it. The
// outline mixes what the layout could tell cards apart by: languages that
// hide a file card's Dart rows or not, those rows set or not, up to 40
// members, static or not, anonymous and long-named classes.
TEST(CodeGraphMeasure, EveryCardGetsTheSizeTheWholeLaidOutGroupsGiveIt) {
    // The null and the empty text stand for a language not given, and "Dart" differs from "dart"
    // in case alone.
    const std::vector<bj::value> languages{"dart", "kotlin", "", nullptr, "Dart"};
    bj::array files;
    for (int file = 0; file < 60; ++file) {
        // The language repeats every 5 files and the three optional rows below every 12. Over 60
        // files each pairing of the two occurs once.
        bj::object entry{{"path", "lib/f" + std::to_string(file) + ".dart"}, {"lang", languages.at(file % 5)}};
        if (file % 2 == 0) entry["library"] = "lib";
        if (file % 3 == 0) entry["partOf"] = "a.dart";
        if (file % 4 == 0) entry["parts"] = bj::array{"b.dart"};
        // Long and short names alternate and every third member is static, so neither follows the
        // other's pattern.
        const auto members = [&](int count) {
            bj::array list;
            for (int m = 0; m < count; ++m)
                list.push_back(bj::object{{"name", m % 2 ? "m" : "a_member_with_a_long_name"}, {"static", m % 3 == 0}});
            return list;
        };
        entry["functions"] = members(file % 7);
        bj::array classes;
        // A file has 0 to 3 classes, so the 60 files give 15 * (0 + 1 + 2 + 3) = 90 class cards
        // beside their own 60.
        for (int c = 0; c < file % 4; ++c) {
            // The remainder by 41 spreads the member counts from 0 to 40: file 7 with c = 2 gives
            // 21 + 22 = 43, so 2 members.
            bj::object codeClass{{"members", members((file * 3 + c * 11) % 41)}};
            // The second class of a file has no name, the third a name too long for the card, and
            // the first a short one.
            if (c != 1) codeClass["name"] = c == 2 ? "AVeryLongClassNameWellPastTheCardWidth" : "C";
            classes.push_back(std::move(codeClass));
        }
        entry["classes"] = std::move(classes);
        files.push_back(std::move(entry));
    }
    const auto records = detail::codeGraphRecords(bj::object{{"files", std::move(files)}}, "agent:x/y/");
    // Measures the groups as codeGraphRecords made them, before any arranging. The scene below
    // gets the same groups.
    const detail::CardSizes measured = detail::measureCards(records.groups);
    const auto laidOut = laidOutSizes(
        bj::object{{"version", 1}, {"types", codeGraphTypes()}, {"tree", records.groups}, {"edges", bj::array()}});

    // With equal counts, finding every laid out id among the measured ones also shows that no
    // measured card is left over.
    ASSERT_EQ(measured.size(), laidOut.size());
    std::set<std::pair<double, double>> distinct;
    for (const auto& [id, size] : laidOut) {
        const auto found = measured.find(id);
        // An assertion that ends the test, because the next lines read through the iterator.
        ASSERT_NE(found, measured.end()) << id;
        EXPECT_EQ(found->second.width, size.first) << id;
        EXPECT_EQ(found->second.height, size.second) << id;
        // Collected to show that the comparison had variety. With a handful of sizes, a
        // measurement that mixed up shapes could still pass.
        distinct.insert(size);
    }
    // The outline does give cards of many sizes.
    EXPECT_GT(distinct.size(), 20u);
}

// A graph's arena gives its blocks back when the bundle goes, and the next
// graph of the same outline is built in them instead of in new ones.
TEST(CodeGraphArena, TheNextGraphReusesTheBlocksOfTheLastOne) {
    bj::array files;
    for (int file = 0; file < 50; ++file)
        files.push_back(bj::object{{"path", "f" + std::to_string(file)}, {"classes", bj::array{bj::object{{"name", "C"}}}}});
    // One outline serves both graphs, so they need the same memory and the counts can be compared
    // exactly.
    const bj::object source{{"files", std::move(files)}};
    // Copies of a bundle are made in its arena too, so none is made here.
    EXPECT_EQ(codeGraphBundle(source, "").at("tree").as_array().size(), 50u);
    // The bundle above was a temporary and is gone by now, so its blocks are counted among the
    // kept ones.
    const std::size_t keptAfterFirst = detail::keptArenaBytes();
    // Without any kept block, the second graph would have nothing to reuse and the check below
    // could not hold.
    EXPECT_GT(keptAfterFirst, 0u);
    {
        // Lives to the end of this scope. While it does, the blocks it is built in are not counted
        // as kept.
        const bj::object second = codeGraphBundle(source, "");
        EXPECT_LT(detail::keptArenaBytes(), keptAfterFirst);
    }
    // The same number as before means the second graph took no new blocks, since those would have
    // been added to the kept ones.
    EXPECT_EQ(detail::keptArenaBytes(), keptAfterFirst);
}

TEST(CodeGraphBundle, ListKeysHoldingNoListFailWithTheKeyNamed) {
    // Each row pairs an outline with a piece of the message it must cause. Some pieces include the
    // class and the file, so that the place in a large outline can be found.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"files": {}})", R"("files")"},
        {R"({"files": [{"path": "p", "classes": "A"}]})", R"("classes" of file "p")"},
        {R"({"files": [{"path": "p", "functions": 1}]})", R"("functions")"},
        {R"({"files": [{"path": "p", "variables": true}]})", R"("variables")"},
        {R"({"files": [{"path": "p", "imports": "dart:io"}]})", R"("imports")"},
        {R"({"files": [{"path": "p", "parts": {"a": 1}}]})", R"("parts")"},
        {R"({"files": [{"path": "p", "classes": [{"name": "A", "with": "M"}]}]})", R"("with" of class "A" in file "p")"},
        {R"({"files": [{"path": "p", "classes": [{"name": "A", "implements": 2}]}]})", R"("implements")"},
        {R"({"files": [{"path": "p", "classes": [{"name": "A", "members": {}}]}]})", R"("members")"},
    };
    for (const auto& [text, named] : cases) {
        try {
            codeGraphBundle(outline(text), "");
            // Reached when nothing was thrown. It records a failure and does not throw, so the
            // loop goes on to the next row.
            ADD_FAILURE() << text << " did not fail";
        } catch (const CodeOutlineError& error) {
            // Looks for a piece of the message, which leaves the rest of its wording free to
            // change.
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
}

TEST(CodeGraphBundle, NullListsAndOddValuesAreRead) {
    // Null counts as absent for a list, where another value that is no list would fail. The
    // entries null and 3 are no files and are skipped, which leaves two groups.
    const bj::object bundle = codeGraphBundle(outline(R"({"lang": null, "files": [
        {"path": null, "lines": "many", "classes": null, "imports": null, "functions": null, "variables": null,
         "parts": null},
        {"path": {"deep": [1]}, "classes": [{"name": 5, "kind": null, "line": 1e300, "with": null, "members": null}]},
        null, 3]})"),
                                              "");
    const bj::array& tree = bundle.at("tree").as_array();
    ASSERT_EQ(tree.size(), 2u);
    // The null path becomes the text "null". It sorts before the other path, whose text begins
    // with "{".
    EXPECT_EQ(cardsOf(tree, 0).at(0).at("id").as_string(), "f_null");
    // A null language falls back to "dart" and the text "many" to 0. An empty import list is still
    // written, while "library", "partOf" and "parts" are left out, and so is "source" when it is
    // empty.
    EXPECT_EQ(toJson(cardsOf(tree, 0).at(0).at("values")), R"({"path":"null","lang":"dart","lines":0,"imports":[]})");
    // 1e300 does not fit the integer and is held at its largest value. A path that is an object is
    // turned into text, and the null kind becomes "class".
    EXPECT_EQ(toJson(cardsOf(tree, 1).at(1).at("values")),
              R"({"name":"5","kind":"class","file":"{deep: [1]}","line":9223372036854775807})");
    // An outline without "files" is an empty graph and no error.
    EXPECT_TRUE(codeGraphBundle(bj::object(), "").at("tree").as_array().empty());
}

TEST(CodeGraphTypes, ThreeTypeDocumentsWithTheirFields) {
    const bj::array types = codeGraphTypes();
    ASSERT_EQ(types.size(), 3u);
    // The raw string needs a delimiter of its own, since the type's name ends in a parenthesis
    // right before a quote, which would close a plain one.
    EXPECT_EQ(toJson(types.at(0)),
              R"j({"id":"code-member","name":"Член (код)","fill":"#14202b","stroke":"#7fb2d8","titleFill":"#1f4d6e",)j"
              R"("textColor":"#e6f2fb","radius":6,"fields":[{"id":"name","name":"name","kind":"string"},)"
              R"({"id":"kind","name":"kind","kind":"string"},{"id":"line","name":"line","kind":"int"},)"
              R"({"id":"static","name":"static","kind":"bool"}]})");
    const bj::array& classFields = types.at(1).at("fields").as_array();
    // Read by position, so moving a field within the type fails here too.
    EXPECT_EQ(toJson(classFields.at(6)), R"({"id":"with","name":"with","kind":"array","acceptsAny":true})");
    // The member list takes child cards of the type "code-member" alone, the id that the member
    // records give as their "typeId".
    EXPECT_EQ(toJson(classFields.at(10)),
              R"({"id":"members","name":"Члены","kind":"subnodes","childTypeIds":["code-member"]})");
    const bj::object& file = types.at(2).as_object();
    // Gathers the plain keys into one list, which leaves the long field list to be checked by
    // samples.
    EXPECT_EQ(toJson(bj::array{file.at("id"), file.at("name"), file.at("fill"), file.at("stroke"), file.at("titleFill"),
                               file.at("textColor"), file.at("radius")}),
              R"j(["code-file","Файл (код)","#0f1a14","#6fd39a","#1b5a3a","#e9fbf0",10])j");
    EXPECT_EQ(toJson(file.at("fields").at(4)), R"({"id":"partOf","name":"part of","kind":"string"})");
    // The file type has its member list under the same field id as the class type, "members",
    // which is the "fieldId" that member records carry. The shown name differs.
    EXPECT_EQ(toJson(file.at("fields").at(8)),
              R"({"id":"members","name":"Верхний уровень","kind":"subnodes","childTypeIds":["code-member"]})");
}
