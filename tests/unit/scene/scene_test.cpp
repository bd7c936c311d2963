/*
 * Exercises a scene tree of groups, shapes and edges: what an empty scene reports, the order in
 * which nodes are walked and looked up, and how edges move to the group their two ends share. The
 * ReparentTest fixture builds the same tree before each test, and its edge helper hangs new edges
 * on the root so that reparentEdges has something to move. Positions are relative to the parent,
 * so the move tests compare world positions from before and after the call.
 */
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sc = quorvel::scene;

namespace {

std::shared_ptr<sc::GroupNode> group(const std::string& id, double x, double y) {
    return std::make_shared<sc::GroupNode>(sc::NodeInit{.id = id, .x = x, .y = y});
}

std::shared_ptr<sc::ShapeNode> rect(const std::string& id, double x = 0, double y = 0) {
    return std::make_shared<sc::ShapeNode>(sc::NodeInit{.id = id, .x = x, .y = y});
}

std::vector<std::string> keysOf(const std::vector<std::shared_ptr<sc::Node>>& nodes) {
    std::vector<std::string> keys;
    for (const auto& node : nodes) keys.push_back(node->key());
    return keys;
}

// root
//   G (100, 50)
//     G1 (10, 10)
//       a
//     G2 (300, 0)
//       b
//       b2
//   c
class ReparentTest : public ::testing::Test {
protected:
    // The order matters: each group must be in the tree and its pointer set before children are
    // added through it.
    void SetUp() override {
        g = scene->root()->addChild(group("G", 100, 50));
        g1 = g->addChild(group("G1", 10, 10));
        g2 = g->addChild(group("G2", 300, 0));
        a = g1->addChild(rect("a", 5, 5));
        b = g2->addChild(rect("b"));
        b2 = g2->addChild(rect("b2"));
        c = scene->root()->addChild(rect("c"));
    }

    std::shared_ptr<sc::Edge> edge(const std::shared_ptr<sc::Node>& from, const std::shared_ptr<sc::Node>& to,
                                   double x = 0, double y = 0) {
        // The edge starts under the root whatever its ends are, so its x and y equal its world
        // position until reparentEdges runs.
        auto made = scene->root()->addChild(std::make_shared<sc::Edge>(from, to));
        made->x = x;
        made->y = y;
        return made;
    }

    std::shared_ptr<sc::Scene> scene = sc::Scene::create();
    std::shared_ptr<sc::GroupNode> g, g1, g2;
    std::shared_ptr<sc::ShapeNode> a, b, b2, c;
};

}  // namespace

TEST(Scene, FreshSceneIsEmpty) {
    const auto scene = sc::Scene::create();
    EXPECT_EQ(scene->root()->key(), "global::root");
    EXPECT_FALSE(scene->root()->frame);
    EXPECT_TRUE(scene->all().empty());
    // The root has a key, yet neither all() nor findByKey reports it.
    EXPECT_EQ(scene->findByKey("global::root"), nullptr);
    EXPECT_EQ(scene->resolveRef(""), nullptr);
}

TEST(Scene, AllAndFindByKeyFollowWalkOrder) {
    const auto scene = sc::Scene::create();
    auto outer = scene->root()->addChild(group("g", 0, 0));
    auto first = outer->addChild(rect("dup"));
    auto second = scene->root()->addChild(rect("dup"));
    scene->root()->addChild(std::make_shared<sc::Edge>(first, second, sc::NodeInit{.id = "e"}));
    EXPECT_EQ(keysOf(scene->all()), (std::vector<std::string>{"global::g", "global::dup", "global::dup", "global::e"}));
    // Keys may repeat. The walk enters g before going on to the root's next child, so the "dup"
    // inside g is found first.
    EXPECT_EQ(scene->findByKey("global::dup"), first);
    EXPECT_EQ(scene->resolveRef("global::e")->id, "e");
    EXPECT_EQ(scene->findByKey("global::missing"), nullptr);
}

TEST_F(ReparentTest, CommonGroupIsTheInnermostSharedGroupAncestor) {
    EXPECT_EQ(sc::detail::commonGroup(*a, *b), g.get());
    EXPECT_EQ(sc::detail::commonGroup(*b, *b2), g2.get());
    EXPECT_EQ(sc::detail::commonGroup(*g2, *b), g.get());  // a node itself never counts
    EXPECT_EQ(sc::detail::commonGroup(*a, *c), scene->root().get());
    // A node that was never added has no ancestors, so not even the root is shared and the result
    // is null.
    EXPECT_EQ(sc::detail::commonGroup(*a, *rect("loose")), nullptr);
}

TEST_F(ReparentTest, EdgesMoveIntoTheirCommonGroupKeepingWorldPosition) {
    struct Case {
        std::shared_ptr<sc::Edge> edge;
        sc::Node* target;
    };
    // It stays outside the tree, so the edge from b to it has no common group and falls back to
    // the root.
    const auto detached = rect("detached");
    const std::vector<Case> cases = {
        {edge(a, b, 500, 70), g.get()},
        {edge(b, b2, 1, 2), g2.get()},
        {edge(g2, b), g.get()},  // group to its own child: the group's parent group
        {edge(a, a), g1.get()},
        {edge(a, c), scene->root().get()},
        {edge(b, detached, 3, 4), scene->root().get()},
    };
    std::vector<std::pair<double, double>> worldBefore;
    for (const Case& each : cases) worldBefore.emplace_back(each.edge->worldX(), each.edge->worldY());

    scene->reparentEdges();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& each = cases[i];
        EXPECT_EQ(each.edge->parent(), each.target) << i;
        EXPECT_EQ(each.edge->worldX(), worldBefore[i].first) << i;
        EXPECT_EQ(each.edge->worldY(), worldBefore[i].second) << i;
    }
    // G stands at (100, 50), so the world position (500, 70) becomes (400, 20) inside it.
    EXPECT_EQ(cases[0].edge->x, 400);
    EXPECT_EQ(cases[0].edge->y, 20);

    // A second run changes nothing.
    const auto order = keysOf(scene->all());
    // Subtracting G's offset a second time would give x = 300, so the check for 400 below catches
    // a repeated conversion.
    scene->reparentEdges();
    EXPECT_EQ(keysOf(scene->all()), order);
    EXPECT_EQ(cases[0].edge->x, 400);
}

TEST_F(ReparentTest, AnEdgeWhoseEndLeftTheTreeMovesToTheRoot) {
    auto moved = edge(a, b);
    scene->reparentEdges();
    ASSERT_EQ(moved->parent(), g.get());
    // The fixture's own pointer keeps b alive after the removal, but b no longer has a path up to
    // G.
    g2->removeChild(*b);
    scene->reparentEdges();
    EXPECT_EQ(moved->parent(), scene->root().get());
    EXPECT_EQ(moved->worldX(), 0);
}
