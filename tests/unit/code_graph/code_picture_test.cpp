// Where a code picture lands in a workspace: beside what is there, or where
// the user left the picture of an earlier run.
#include "quorvel_core/code_graph/code_picture.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bj = boost::json;
using quorvel::code_graph::placeCodePicture;
using quorvel::json::parseJson;
using quorvel::json::toJson;

namespace {

// A wrapped picture of the namespace "code-x" as the grouping leaves it.
bj::object picture() {
    return parseJson(R"({"tree": [{"namespace": "code-x", "id": "parse", "x": -14.0, "y": -34.0, "width": 300.0, "height": 200.0}],
                         "edges": [], "types": []})")
        .as_object();
}

// x and y of the picture's group after placing it.
std::string placedAt(const std::string& tree) {
    bj::object workspace = parseJson(R"({"tree": )" + tree + "}").as_object();
    placeCodePicture(workspace, picture(), "code-x");
    const bj::object& group = workspace.at("tree").as_array().back().as_object();
    return toJson(bj::array{group.at("x"), group.at("y")});
}

}  // namespace

TEST(CodePicturePlace, BesideTheContentOrWhereTheEarlierGroupWasMoved) {
    struct Case {
        std::string tree;
        std::string expected;
    };
    const std::vector<Case> cases{
        {R"([])", "[-14.0,-34.0]"},
        // Right of the widest record, level with the highest.
        {R"([{"namespace": "global", "id": "a", "x": 0, "y": 40, "width": 500, "height": 300},
             {"namespace": "global", "id": "b", "x": 100, "y": -60, "width": 50, "height": 50}, 7])",
         "[580.0,-60.0]"},
        // Records without geometry count as points at the origin.
        {R"([{"namespace": "global", "id": "a"}])", "[80.0,0.0]"},
        // The earlier run's group, moved by the user, keeps its place; its
        // own extent does not push the new one aside.
        {R"([{"namespace": "global", "id": "a", "x": 0, "y": 0, "width": 500, "height": 300},
             {"namespace": "code-x", "id": "parse", "x": -900, "y": 1200.5, "width": 300, "height": 200}])",
         "[-900.0,1200.5]"},
        // A picture of another folder is content like any other.
        {R"([{"namespace": "code-y", "id": "parse", "x": 1000, "y": 0, "width": 300, "height": 200}])", "[1380.0,0.0]"},
    };
    for (const Case& c : cases) EXPECT_EQ(placedAt(c.tree), c.expected) << c.tree;
}
