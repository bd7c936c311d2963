// The one-pass walk must give every node the parent origin that
// worldOriginOf gives, repeated keys included.
#include "quorvel_core/bundle/record_walk.hpp"
#include "quorvel_core/json/json_read.hpp"

#include <gtest/gtest.h>

using namespace quorvel::bundle;
namespace bj = boost::json;

namespace {

struct Visit {
    std::string key;
    std::string parentKey;
    std::optional<quorvel::geometry::Point> parentOrigin;
};

std::vector<Visit> visits(const bj::array& tree, std::size_t stopAfter = SIZE_MAX) {
    std::vector<Visit> out;
    walkRecords(tree, [&](const WalkedRecord& node) {
        out.push_back({quorvel::bundle::nodeKey(node.record), std::string(node.parentKey.value_or("-")), node.parentOrigin});
        return out.size() < stopAfter;
    });
    return out;
}

// g::p appears twice: the second one's children take the first one's origin,
// which is what worldOriginOf(tree, "g::p") answers. Entries that are not
// objects are skipped with everything below them.
const char* const kTree = R"([
  {"namespace":"g","id":"p","x":100,"y":10,"children":[
    {"namespace":"g","id":"a","x":1,"y":2,"children":[{"namespace":"g","id":"deep","x":0.5}]},
    7
  ]},
  {"namespace":"g","id":"q","x":-50,"children":[
    {"namespace":"g","id":"p","x":1000,"y":1000,"children":[{"namespace":"g","id":"b","x":3}]}
  ]},
  ["hidden", {"namespace":"g","id":"h"}],
  {"namespace":"g","id":"r","children":{"namespace":"g","id":"no"}}
])";

}  // namespace

TEST(SceneWalk, ParentOriginsMatchWorldOriginOfInPreOrder) {
    const bj::array tree = quorvel::json::parseJson(kTree).as_array();
    const std::vector<Visit> seen = visits(tree);
    std::vector<std::string> order;
    for (const auto& visit : seen) order.push_back(visit.key + "<" + visit.parentKey);
    EXPECT_EQ(order, (std::vector<std::string>{"g::p<-", "g::a<g::p", "g::deep<g::a", "g::q<-", "g::p<g::q", "g::b<g::p",
                                               "g::r<-"}));
    for (const auto& visit : seen) {
        if (visit.parentKey == "-") {
            EXPECT_FALSE(visit.parentOrigin) << visit.key;
            continue;
        }
        const auto expected = quorvel::bundle::worldOriginOf(tree, visit.parentKey);
        ASSERT_TRUE(expected && visit.parentOrigin) << visit.key;
        EXPECT_EQ(visit.parentOrigin->x, expected->x) << visit.key;
        EXPECT_EQ(visit.parentOrigin->y, expected->y) << visit.key;
    }
    EXPECT_EQ(seen[2].parentOrigin->x, 101);  // g::deep: inside g::a at (101, 12)
    EXPECT_EQ(seen[5].parentOrigin->x, 100);  // g::b: the first g::p, not its own parent at (950, 1000)
}

TEST(SceneWalk, StopsWhenTheVisitorSaysSo) {
    const bj::array tree = quorvel::json::parseJson(kTree).as_array();
    EXPECT_EQ(visits(tree, 3).size(), 3u);
}
