/*
 * Checks the bundle tree helpers on JSON parsed from text: flattening, lookup by key, parent keys,
 * world origins and removal. Several cases share one sample tree in which the key g::leaf appears
 * twice, once nested and once at the top, so they settle which record wins: the first in
 * pre-order. Each test parses a copy of its own, so edits and removals do not reach the others.
 */
#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

using namespace quorvel::bundle;
namespace bj = boost::json;

namespace {

// Two nested groups, a duplicated key, a record without namespace and
// entries that are not objects (skipped with anything below them).
bj::object sampleBundle() {
    return quorvel::json::parseJson(R"({
      "tree": [
        {"namespace": "g", "id": "outer", "x": 1000, "y": 0, "children": [
          {"namespace": "g", "id": "inner", "x": 100, "y": 50, "children": [
            {"namespace": "g", "id": "leaf", "x": 10, "y": 20}
          ]},
          "not a record"
        ]},
        {"namespace": "g", "id": "leaf", "x": 1.5, "children": null},
        {"id": "bare", "x": "7"},
        [ {"namespace": "g", "id": "hidden"} ]
      ]})").as_object();
}

std::vector<std::string> keys(const std::vector<FlatEntry>& entries) {
    std::vector<std::string> out;
    // Each entry becomes "key<parent", with "-" for a top-level one, so a single list comparison
    // covers both order and parentage.
    for (const auto& entry : entries) out.push_back(nodeKey(*entry.node) + "<" + entry.parentKey.value_or("-"));
    return out;
}

}  // namespace

TEST(BundleTree, FlattenIsPreOrderWithParentKeys) {
    const bj::object bundle = sampleBundle();
    // The array entry is passed over together with g::hidden inside it, and the null children of
    // the second g::leaf add nothing.
    EXPECT_EQ(keys(flattenTree(*treeOf(bundle))),
              (std::vector<std::string>{"g::outer<-", "g::inner<g::outer", "g::leaf<g::inner", "g::leaf<-",
                                        "null::bare<-"}));
}

TEST(BundleTree, FindAndParentTakeTheFirstMatchInPreOrder) {
    bj::object bundle = sampleBundle();
    ASSERT_NE(findNode(bundle, "g::leaf"), nullptr);
    // 10 is the x of the nested leaf; the top-level one has 1.5.
    EXPECT_EQ(findNode(bundle, "g::leaf")->at("x").as_int64(), 10);
    EXPECT_EQ(parentKeyOf(bundle, "g::leaf"), "g::inner");
    // An empty string stands both for a top-level node and for a key that is not in the tree, so
    // only findNode tells the two apart.
    EXPECT_EQ(parentKeyOf(bundle, "g::outer"), "");
    EXPECT_EQ(parentKeyOf(bundle, "g::missing"), "");
    EXPECT_EQ(findNode(bundle, "g::hidden"), nullptr);
    EXPECT_NE(findNode(bundle, "null::bare"), nullptr);
    // The record is the one inside the bundle: editing it edits the bundle.
    findNode(bundle, "g::inner")->at("x") = 5;
    EXPECT_EQ(bundle.at("tree").at(0).at("children").at(0).at("x").as_int64(), 5);
}

// The comparison agrees with the key as nodeKey writes it, whatever the
// parts are.
TEST(BundleTree, HasKeyMatchesExactlyTheWrittenKey) {
    // A namespace may itself contain "::", so a comparison that split the key at the first
    // separator would get g::h::c1 wrong. Empty parts, a missing namespace and numeric ids are
    // covered too.
    const char* records[] = {
        R"({"namespace": "g", "id": "c1"})", R"({"namespace": "g::h", "id": "c1"})", R"({"namespace": "", "id": ""})",
        R"({"id": "c1"})",                   R"({"namespace": "g", "id": 7})",       R"({"namespace": "g", "id": 7.5})",
    };
    const char* keys[] = {"g::c1", "g::h::c1", "::", "null::c1", "g::7", "g::7.5", "g:c1", "g::c", "g::c1 ", ""};
    for (const char* text : records) {
        const bj::object record = quorvel::json::parseJson(text).as_object();
        // Both sides are computed, so this holds hasKey to whatever nodeKey writes; a change to
        // the key format must be made in both.
        for (const char* key : keys) EXPECT_EQ(hasKey(record, key), nodeKey(record) == key) << text << " " << key;
    }
}

TEST(BundleTree, AbsentOrMalformedTreeIsEmpty) {
    for (const char* text : {R"({})", R"({"tree": null})", R"({"tree": {"a": 1}})"}) {
        const bj::object bundle = quorvel::json::parseJson(text).as_object();
        EXPECT_EQ(findNode(bundle, "g::a"), nullptr) << text;
        EXPECT_EQ(parentKeyOf(bundle, "g::a"), "") << text;
    }
}

TEST(BundleTree, WorldOriginAddsTheChainOfParents) {
    const bj::object bundle = sampleBundle();
    const auto leaf = worldOriginOf(*treeOf(bundle), "g::leaf");
    ASSERT_TRUE(leaf);
    // The sum runs over outer, inner and leaf: 1000 + 100 + 10 for x and 0 + 50 + 20 for y.
    EXPECT_DOUBLE_EQ(leaf->x, 1110);
    EXPECT_DOUBLE_EQ(leaf->y, 70);
    const auto bare = worldOriginOf(*treeOf(bundle), "null::bare");
    ASSERT_TRUE(bare);
    EXPECT_DOUBLE_EQ(bare->x, 0);  // a text coordinate counts as 0
    EXPECT_FALSE(worldOriginOf(*treeOf(bundle), "g::missing"));
}

TEST(BundleTree, RemoveTakesTheFirstMatchWithItsSubtree) {
    bj::object bundle = sampleBundle();
    EXPECT_TRUE(removeNode(*treeOf(bundle), "g::leaf"));
    // The nested leaf is gone while the top-level one with the same key stays.
    EXPECT_EQ(keys(flattenTree(*treeOf(bundle))),
              (std::vector<std::string>{"g::outer<-", "g::inner<g::outer", "g::leaf<-", "null::bare<-"}));
    EXPECT_TRUE(removeNode(*treeOf(bundle), "g::outer"));
    // The inner group left the tree along with outer, so there is nothing more to remove.
    EXPECT_FALSE(removeNode(*treeOf(bundle), "g::inner"));
    EXPECT_EQ(keys(flattenTree(*treeOf(bundle))), (std::vector<std::string>{"g::leaf<-", "null::bare<-"}));
}
