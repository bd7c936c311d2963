// Small source trees, one per language and fault, each with the outline the
// local agent must give for it and the edges the code graph draws from that
// outline (tests/fixtures/code_trees/<lang>_<fault>/expected.json).
#include "canvas_dev/local_outline.hpp"
#include "canvas_dev/mounts.hpp"
#include "files.hpp"
#include "quorvel_core/code_graph/code_graph.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;
namespace fs = std::filesystem;

fs::path treesFolder() { return fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/code_trees"; }

// Edges as "label: from -> to", ids without the namespace.
bj::array edgeLines(const bj::object& outline) {
    bj::array lines;
    const bj::object bundle = code_graph::codeGraphBundle(outline, "");
    for (const bj::value& entry : bundle.at("edges").as_array()) {
        const bj::object& edge = entry.as_object();
        const auto bare = [](const bj::value& key) { return std::string(key.as_string()).substr(std::string_view("global::").size()); };
        lines.emplace_back(std::string(edge.at("label").as_string()) + ": " + bare(edge.at("start")) + " -> " + bare(edge.at("end")));
    }
    return lines;
}

// The outline of a tree as the fixture writes it: files, problems (when
// there are any) and the code graph's edges.
bj::object actualFor(const fs::path& tree) {
    Mounts mounts;
    mounts.add("tree=" + tree.string());
    bj::object outline = outlineMountedPath(mounts.resolve("tree", ""), LocalOutlineLimits{});
    bj::object actual{{"files", outline.at("files")}};
    if (const bj::value* problems = outline.if_contains("problems")) actual["problems"] = *problems;
    actual["edges"] = edgeLines(outline);
    return actual;
}

TEST(CodeTrees, EachTreeOutlinesAsItsExpectedOutline) {
    std::vector<fs::path> trees;
    for (const auto& entry : fs::directory_iterator(treesFolder())) {
        if (entry.is_directory()) trees.push_back(entry.path());
    }
    ASSERT_FALSE(trees.empty());
    for (const fs::path& tree : trees) {
        const bj::value expected = json::parseJson(test_support::fileText(tree / "expected.json"));
        EXPECT_EQ(json::toJson(actualFor(tree)), json::toJson(expected)) << tree.filename().string();
    }
}

}  // namespace
}  // namespace quorvel::canvas_dev
