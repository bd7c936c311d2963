// Namespaces of generated pictures and the wrapping of a bundle into one
// group that keeps every record at its world position.
#include "quorvel_core/code_graph/bundle_group.hpp"
#include "quorvel_core/code_graph/picture_namespace.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace bj = boost::json;
using namespace quorvel::code_graph;
using quorvel::json::parseJson;
using quorvel::json::toJson;

// A part comes from the text after the last "::", with a character that is no letter, number, "-"
// or "_" turned into "_".
TEST(PictureNamespace, CurrentAndLegacyParts) {
    struct Case {
        std::string folder;
        std::string current;
        std::string legacy;
    };
    // The second row shows how the legacy form counts: three letters, a slash, six letters and a
    // slash give eleven "_" before "lib", because that form keeps no letter outside ASCII.
    const std::vector<Case> cases{
        {"agent/mount/lib/src", "agent_mount_lib_src", "agent_mount_lib_src"},
        {"бот/проект/lib", "бот_проект_lib", "___________lib"},
        {"a::b::c-d e_f", "c-d_e_f", "c-d_e_f"},
        {"x/٣/Ⅻ", "x_٣_Ⅻ", "x____"},  // an Arabic-Indic digit and a Roman numeral are numbers
        {"a😀b", "a_b", "a__b"},     // not a letter: one "_" per code point, two per UTF-16 pair in the old form
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namespacePart(c.folder), c.current) << c.folder;
        EXPECT_EQ(legacyNamespacePart(c.folder), c.legacy) << c.folder;
    }
}

// The namespace is "code-" plus the part. Which part is used depends on what the callback says the
// workspace already holds.
TEST(PictureNamespace, LegacyOnlyWhenTheWorkspaceHoldsOnlyTheLegacyNamespace) {
    // For an ASCII folder both forms are equal, so there is nothing to choose, and a call of this
    // callback fails the test.
    const auto askNothing = [](std::string_view) -> bool {
        ADD_FAILURE() << "asked for an ASCII folder";
        return false;
    };
    EXPECT_EQ(pictureNamespace("agent/mount/lib/src", askNothing), "code-agent_mount_lib_src");

    // Both names come from "бот/app/". The trailing slash gives the last "_" in each, and the four
    // "_" of the legacy name are three letters and a slash.
    const std::string current = "code-бот_app_";
    const std::string legacy = "code-____app_";
    // Covers a workspace with neither name, with one of them and with both. The legacy name wins
    // in a single row, where the current one is absent.
    const std::vector<std::pair<std::set<std::string>, std::string>> cases{
        {{}, current}, {{current}, current}, {{legacy}, legacy}, {{current, legacy}, current}};
    for (const auto& [inWorkspace, expected] : cases) {
        const std::set<std::string>& held = inWorkspace;
        // The set has no transparent comparator, so the view must become a string before the
        // lookup.
        const auto inUse = [&held](std::string_view name) { return held.contains(std::string(name)); };
        EXPECT_EQ(pictureNamespace("бот/app/", inUse), expected) << held.size();
    }
}

TEST(BundleGroup, WrapsTopLevelRecordsKeepingWorldPositions) {
    const bj::object bundle = parseJson(R"({"version": 1, "types": [{"id": "t"}], "tree": [
        {"namespace": "global", "id": "g1", "type": "group", "x": 0, "y": 0, "width": 300, "height": 200,
         "children": [{"namespace": "global", "id": "c1", "x": 16, "y": 42, "children": [
             {"namespace": "other", "id": "m1", "x": 14, "y": 96}, "dropped"]}]},
        "dropped",
        {"namespace": "global", "id": "g2", "type": "group", "x": 380, "y": 0, "width": 300, "height": 500}],
      "edges": [
        {"namespace": "global", "id": "ce0", "start": "global::c1", "end": "other::m1"},
        {"namespace": "global", "id": "ce1", "start": "global::g2", "end": "elsewhere::x"},
        7],
      "layers": []})").as_object();
    // Taken before the call, so that the comparison after it shows the caller's bundle was left
    // unchanged.
    const std::string before = toJson(bundle);
    const bj::object wrapped = wrapBundleInGroup(bundle, "code-x", "Код: x");
    EXPECT_EQ(toJson(bundle), before);

    ASSERT_EQ(wrapped.at("tree").as_array().size(), 1u);
    bj::object group = wrapped.at("tree").at(0).as_object();
    // Copied out before the erase below, which would otherwise take the children away with the
    // key.
    const bj::array children = group.at("children").as_array();
    group.erase("children");
    // The two groups span 0 to 680 across and 0 to 500 down. Margins of 14 at the left, right and
    // bottom and 34 at the top give 680 + 28 = 708 and 500 + 48 = 548, starting at -14, -34.
    EXPECT_EQ(toJson(group), R"({"namespace":"code-x","id":"parse","type":"group","name":"Код: x","frame":true,)"
                             R"("x":-14.0,"y":-34.0,"width":708.0,"height":548.0,"zIndex":0,"visible":true})");
    ASSERT_EQ(children.size(), 2u);
    // A top-level record becomes relative to the new group, so 0 turns into 14 and 34. Deeper
    // records keep their numbers, since their own parent has not moved in the world.
    EXPECT_EQ(toJson(children.at(0)),
              R"({"namespace":"code-x","id":"g1","type":"group","x":14.0,"y":34.0,"width":300,"height":200,)"
              R"("children":[{"namespace":"code-x","id":"c1","x":16,"y":42,"children":[)"
              R"({"namespace":"code-x","id":"m1","x":14,"y":96}]}]})");
    // 380 - (-14) = 394, which added to the group's x of -14 is 380 again.
    EXPECT_EQ(toJson(children.at(1).at("x")), "394.0");
    EXPECT_EQ(toJson(children.at(1).at("y")), "34.0");

    // An end is renamed when it names a record of the tree, even one from another namespace such
    // as "other::m1". "elsewhere::x" names none and stays, and the entry 7 is dropped.
    EXPECT_EQ(toJson(wrapped.at("edges")),
              R"([{"namespace":"code-x","id":"ce0","start":"code-x::c1","end":"code-x::m1"},)"
              R"({"namespace":"code-x","id":"ce1","start":"code-x::g2","end":"elsewhere::x"}])");
    // Every other key stays, in its place.
    std::vector<std::string> keys;
    for (const auto& entry : wrapped) keys.emplace_back(entry.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "types", "tree", "edges", "layers"}));
    EXPECT_EQ(toJson(wrapped.at("types")), R"([{"id":"t"}])");
}

// Records without a namespace get one added, which may move their keys in
// memory; ends that named them by their old keys ("null::<id>") still find
// them, ids that are not texts included.
TEST(BundleGroup, EndsFindRecordsWithoutANamespaceAndIdsThatAreNotTexts) {
    // The record "t" has a namespace while its siblings have none, so old keys of both kinds must
    // be found in one pass. The end 5 is no text and stays as it is.
    const bj::object wrapped = wrapBundleInGroup(parseJson(R"({
        "tree": [{"id": 5, "children": [{"id": "s"}, {"id": "t", "namespace": "global"}]}],
        "edges": [{"id": "e", "start": "null::5", "end": "null::s"}, {"id": 6, "start": "global::t", "end": 5}]})")
                                                     .as_object(),
                                                 "n", "t");
    const bj::object& top = wrapped.at("tree").at(0).at("children").at(0).as_object();
    EXPECT_EQ(top.at("namespace").as_string(), "n");
    EXPECT_EQ(top.at("children").at(0).at("namespace").as_string(), "n");
    EXPECT_EQ(toJson(wrapped.at("edges")), R"([{"id":"e","start":"n::5","end":"n::s","namespace":"n"},)"
                                           R"({"id":6,"start":"n::t","end":5,"namespace":"n"}])");
    // The number 5 and the text "5" both make the key "n::5".
    EXPECT_THROW(wrapBundleInGroup(parseJson(R"({"tree": [{"id": 5}, {"id": "5"}]})").as_object(), "n", "t"),
                 DuplicateRecordKey);
}

// Missing or non-numeric positions and sizes count as 0, and the group is at least 120 by 80.
TEST(BundleGroup, BoundingBoxFromOffsetAndOddRecords) {
    struct Case {
        std::string tree;
        std::string group;  // x, y, width, height
    };
    // In the fourth row the left edge is -100.5 - 14 = -114.5 and the top 100 - 34 = 66. The right
    // edge is 500, from "b" without a width, so the width is 600.5 + 28 = 628.5. The 10 by 10
    // record would need just 38 by 58 and gets the minimum.
    const std::vector<Case> cases{
        {R"([])", "[-14.0,-34.0,120.0,80.0]"},
        {R"(null)", "[-14.0,-34.0,120.0,80.0]"},
        {R"([{"id": "a", "x": 100, "y": 50, "width": 10, "height": 10}])", "[86.0,16.0,120.0,80.0]"},
        {R"([{"id": "a", "x": -100.5, "y": 200, "width": 400, "height": 300}, {"id": "b", "x": 500, "y": 100}])",
         "[-114.5,66.0,628.5,448.0]"},
        {R"([{"id": "a", "x": "7", "y": null, "width": true}])", "[-14.0,-34.0,120.0,80.0]"},
    };
    for (const Case& c : cases) {
        const bj::object wrapped = wrapBundleInGroup(parseJson(R"({"tree": )" + c.tree + "}").as_object(), "n", "t");
        const bj::object& group = wrapped.at("tree").at(0).as_object();
        EXPECT_EQ(toJson(bj::array{group.at("x"), group.at("y"), group.at("width"), group.at("height")}), c.group)
            << c.tree;
        // The input has no "edges" key, and the wrapped bundle gains an empty list.
        EXPECT_TRUE(wrapped.at("edges").as_array().empty());
    }
}

TEST(BundleGroup, RefusesABundleWhoseRecordsWouldShareAKey) {
    // Keys can meet in three ways: two namespaces merge into one, a record has the group's own id
    // "parse", or an edge and a tree record share an id.
    const std::vector<std::string> trees{
        R"({"tree": [{"namespace": "global", "id": "a"}, {"namespace": "global", "id": "b", "children": [{"namespace": "other", "id": "a"}]}]})",
        R"({"tree": [{"namespace": "global", "id": "parse"}]})",
        R"({"tree": [{"namespace": "global", "id": "a"}], "edges": [{"namespace": "global", "id": "a"}]})",
    };
    for (const std::string& tree : trees) {
        EXPECT_THROW(wrapBundleInGroup(parseJson(tree).as_object(), "n", "t"), DuplicateRecordKey) << tree;
    }
}

// "a::b" + "c" and "a" + "b::c" have one old key but two new ones: an edge
// end that named the old key means the later record, as before wrapping a
// reader of the tree would have found last.
TEST(BundleGroup, AnOldKeyTwoRecordsShareNamesTheLaterOne) {
    const bj::object wrapped = wrapBundleInGroup(parseJson(R"({
        "tree": [{"namespace": "a::b", "id": "c"}, {"namespace": "a", "id": "b::c"}],
        "edges": [{"namespace": "a", "id": "e", "start": "a::b::c", "end": "elsewhere::x"}]})")
                                                     .as_object(),
                                                 "n", "t");
    const bj::object& edge = wrapped.at("edges").at(0).as_object();
    // The later record has the id "b::c", hence "n::b::c". Had the first one won, the end would
    // read "n::c".
    EXPECT_EQ(edge.at("start").as_string(), "n::b::c");
    EXPECT_EQ(edge.at("end").as_string(), "elsewhere::x");
    EXPECT_EQ(edge.at("namespace").as_string(), "n");
}
