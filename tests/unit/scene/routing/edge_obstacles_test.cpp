#include "edge_fixture.hpp"

#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/routing/edge_obstacles.hpp"
#include "quorvel_core/scene/routing/obstacle_grid.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quorvel::scene::testing {

using geometry::Rect;

namespace {

// Two boxes 200 apart joined by an orthogonal edge; its search window runs
// from (-1600, -1600) to (2000, 1650).
class EdgeObstaclesTest : public EdgeFixture {
protected:
    void SetUp() override {
        a = box("a", 0, 0);
        b = box("b", 300, 0);
        link = edge("link", a, b, {.kind = EdgeKind::orthogonal});
    }

    static Rect inflated(const Node& node) { return routing::inflateRect(node.bounds()); }

    std::shared_ptr<ShapeNode> a;
    std::shared_ptr<ShapeNode> b;
    std::shared_ptr<Edge> link;
};

}  // namespace

TEST_F(EdgeObstaclesTest, EdgesThatAreNotOrthogonalHaveNone) {
    link->kind = EdgeKind::bezier;
    auto curve = edge("curve", a, b, {.kind = EdgeKind::line});
    box("between", 150, 0);
    for (Edge* e : {link.get(), curve.get()}) {
        e->routeObstacles = {{1, 2, 3, 4}};
        e->obstacleKey = "stale";
    }
    scene->layout();
    for (Edge* e : {link.get(), curve.get()}) {
        EXPECT_TRUE(e->routeObstacles.empty()) << e->id;
        EXPECT_EQ(e->obstacleKey, "") << e->id;
    }
}

TEST_F(EdgeObstaclesTest, WhatCountsAsAnObstacle) {
    auto holder = scene->root()->addChild(std::make_shared<ShapeNode>(NodeInit{.id = "holder", .x = -50, .y = -50,
                                                                              .width = 600, .height = 200}));
    holder->addChild(a);  // a's world position is now (-50, -50)
    a->addChild(std::make_shared<ShapeNode>(NodeInit{.id = "insideA", .x = 5, .y = 5, .width = 10, .height = 10}));
    auto hidden = box("hidden", 150, 200);
    hidden->visible = false;
    scene->root()->addChild(std::make_shared<GroupNode>(NodeInit{.x = 150, .y = 300, .width = 50, .height = 50}));
    auto other = edge("other", b, hidden);
    auto near = box("near", 1900, 0);      // 1500 beyond the end card
    auto touching = box("touching", 2014, 0);  // grown by 14, it reaches the window's border
    box("beyond", 2014.5, 0);
    box("far", 2400, 0);  // 2000 beyond the end card
    auto below = box("below", 0, 1664);    // grown, its top is the window's bottom
    box("belowBeyond", 0, 1665);

    scene->layout();
    EXPECT_EQ(link->routeObstacles, (std::vector<Rect>{inflated(*near), inflated(*touching), inflated(*below)}));
    EXPECT_EQ(other->routeObstacles.size(), 0u);  // a "bezier" edge
}

// A layout after changes looks again only at the obstacles that changed; it
// must end where a layout of the changed scene from scratch ends, which
// never lists the ends' own nodes.
TEST_F(EdgeObstaclesTest, ALaterLayoutListsWhatAFreshOneLists) {
    auto holder = scene->root()->addChild(std::make_shared<ShapeNode>(NodeInit{.id = "holder", .x = -50, .y = -50,
                                                                              .width = 600, .height = 200}));
    holder->addChild(a);
    auto insideA = a->addChild(std::make_shared<ShapeNode>(NodeInit{.id = "insideA", .x = 5, .y = 5, .width = 10, .height = 10}));
    auto near = box("near", 1900, 0);
    auto beyond = box("beyond", 2014.5, 0);
    scene->layout();
    ASSERT_EQ(link->routeObstacles, (std::vector<Rect>{inflated(*near)}));

    holder->width = 700;  // around an end, and still its own
    insideA->x = 20;      // inside an end, and still its own
    beyond->x = 2000;     // into the window
    near->x = 2500;       // out of it
    scene->layout();
    const std::vector<Rect> obstacles = link->routeObstacles;
    const std::string signature = link->obstacleKey;
    EXPECT_EQ(obstacles, (std::vector<Rect>{inflated(*beyond)}));

    // A node that is no obstacle changes the tree, so every edge is placed
    // from scratch.
    box("hidden", 0, 0)->visible = false;
    scene->layout();
    EXPECT_EQ(link->routeObstacles, obstacles);
    EXPECT_EQ(link->obstacleKey, signature);
}

TEST_F(EdgeObstaclesTest, TheSignatureChangesExactlyWithTheObstacles) {
    auto first = box("first", 150, 100);
    box("second", 150, -200);
    scene->layout();
    const std::string signature = link->obstacleKey;
    EXPECT_EQ(signature.rfind('o', 0), 0u) << signature;
    scene->layout();
    EXPECT_EQ(link->obstacleKey, signature);

    first->x += 10;
    scene->layout();
    EXPECT_NE(link->obstacleKey, signature);
    first->x -= 10;
    scene->layout();
    EXPECT_EQ(link->obstacleKey, signature);

    first->visible = false;
    scene->layout();
    EXPECT_NE(link->obstacleKey, signature);
    EXPECT_EQ(link->routeObstacles.size(), 1u);
}

TEST(ObstacleSignature, FoldsKeyHashesAndNumbers) {
    namespace ld = routing::detail;
    const std::vector<std::uint32_t> hashes{5, 7, (1U << 29) - 1};
    EXPECT_EQ(ld::obstacleSignature({}, hashes), "o17:0");
    // h1 = (17 × 31 + 5) × 31 + 7; h2 = (2 × 33 + 0) × 33 + 1.
    EXPECT_EQ(ld::obstacleSignature(std::vector<std::size_t>{0, 1}, hashes), "o16499:2179");
    // Both stay below 2^29: (17 × 31 + 2^29 - 1) mod 2^29 = 526.
    EXPECT_EQ(ld::obstacleSignature(std::vector<std::size_t>{2}, hashes), "o526:35");

    const Rect rect{1, 2, 3, 4};
    EXPECT_EQ(ld::obstacleKeyHash(rect), ld::obstacleKeyHash(Rect{1.0001, 2, 3, 4}));
    EXPECT_NE(ld::obstacleKeyHash(rect), ld::obstacleKeyHash(Rect{1, 2, 3, 5}));
    EXPECT_LT(ld::obstacleKeyHash(rect), 1U << 29);
}

TEST(ObstacleGrid, FindsWhatTouchesTheWindowWhateverTheSizes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Rect> obstacles = {
        {100, 100, 50, 50},     // 0: one cell
        {-1e7, -1e7, 2e7, 2e7},  // 1: too many cells, kept aside
        {1e15, 0, 10, 10},      // 2: too far out for cell numbers
        {600, 0, -200, 10},     // 3: right before left across a cell border: in no cell
        {nan, 0, 10, 10},       // 4: never
        {0, 0, inf, 10},        // 5: never
        {-600, 0, 100, 10},     // 6: a negative cell
        {510, 0, -4, 10},       // 7: negative width within one cell: indexed
    };
    const routing::detail::ObstacleGrid grid(obstacles);
    struct Case {
        const char* what;
        Rect window;
        std::vector<std::size_t> found;
    };
    const std::vector<Case> cases = {
        {"small", {0, 0, 200, 200}, {0, 1}},
        {"touching a corner only", {150, 150, 10, 10}, {0, 1}},
        {"left of the origin", {-700, 0, 150, 5}, {1, 6}},
        {"across a backwards rectangle", {500, 0, 20, 5}, {1, 7}},
        {"huge, looks at every obstacle", {-1e14, -1e14, 1e16, 1e16}, {0, 1, 2, 6, 7}},
        {"not finite", {nan, 0, 10, 10}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(grid.touching(c.window), c.found) << c.what;
}

}  // namespace quorvel::scene::testing
