#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace sc = quorvel::scene;

namespace {

// Deep enough that tearing it down by recursion would exhaust an 8 MiB stack.
constexpr int kDeep = 200'000;

std::shared_ptr<sc::GroupNode> group() { return std::make_shared<sc::GroupNode>(sc::NodeInit{}); }

}  // namespace

TEST(NodeOwnership, ParentLinksDoNotOwn) {
    std::weak_ptr<sc::Node> parentSeen;
    auto child = std::make_shared<sc::ShapeNode>(sc::NodeInit{});
    {
        auto parent = group();
        parent->addChild(child);
        parentSeen = parent;
    }
    // The parent died although its child lives on; the child no longer points at it.
    EXPECT_TRUE(parentSeen.expired());
    EXPECT_EQ(child->parent(), nullptr);
}

TEST(NodeOwnership, AnEdgeKeepsItsEndsAlive) {
    auto root = group();
    auto start = root->addChild(std::make_shared<sc::ShapeNode>(sc::NodeInit{.id = "a"}));
    const std::weak_ptr<sc::Node> startSeen = start;
    auto edge = std::make_shared<sc::Edge>(start, start);
    start.reset();
    root.reset();
    ASSERT_FALSE(startSeen.expired());
    EXPECT_EQ(edge->start->id, "a");
    EXPECT_EQ(edge->end, edge->start);
    edge.reset();
    EXPECT_TRUE(startSeen.expired());
    EXPECT_THROW(sc::Edge(nullptr, group()), std::invalid_argument);
}

TEST(NodeOwnership, DeepTreesAreWalkedAndFreedWithoutRecursion) {
    // Built from the bottom up: each new group takes the chain so far.
    auto bottom = group();
    const std::weak_ptr<sc::Node> bottomSeen = bottom;
    std::shared_ptr<sc::Node> top = bottom;
    for (int i = 0; i < kDeep; ++i) {
        top->x = 1;
        auto above = group();
        above->addChild(top);
        top = above;
    }
    EXPECT_EQ(bottom->worldX(), kDeep);
    bottom.reset();
    int visited = 0;
    top->walk([&](const std::shared_ptr<sc::Node>&) { ++visited; });
    EXPECT_EQ(visited, kDeep + 1);
    top.reset();
    EXPECT_TRUE(bottomSeen.expired());
}

TEST(NodeOwnership, ChainsOfEdgesAreFreedWithoutRecursion) {
    // Each node holds an edge that alone keeps the next node alive.
    const auto anchor = group();
    auto first = group();
    std::weak_ptr<sc::Node> lastSeen;
    {
        std::shared_ptr<sc::Node> at = first;
        for (int i = 0; i < kDeep; ++i) {
            auto next = group();
            at->addChild(std::make_shared<sc::Edge>(anchor, next));
            at = next;
        }
        lastSeen = at;
    }
    first.reset();
    EXPECT_TRUE(lastSeen.expired());
}
