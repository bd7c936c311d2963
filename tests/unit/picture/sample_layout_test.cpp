/*
 * Loads the sample bundle from the source tree, lays it out and compares the resulting rectangles
 * pair by pair. The helpers answer whether one node is an ancestor of another and how two
 * rectangles lie to each other. Nesting is sorted out first, because a container rightly covers
 * what it holds.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace pic = quorvel::picture;
namespace sc = quorvel::scene;

namespace {

// Walks up from the inner node, so any depth of nesting counts, but a node does not hold itself.
bool holds(const sc::Node& outer, const sc::Node& inner) {
    for (const sc::Node* at = inner.parent(); at != nullptr; at = at->parent())
        if (at == &outer) return true;
    return false;
}

// The comparisons are strict, so cards that merely touch pass: with a.right() at 10 and b.left at
// 10 there is no overlap.
bool overlap(const quorvel::geometry::Rect& a, const quorvel::geometry::Rect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

bool inside(const quorvel::geometry::Rect& inner, const quorvel::geometry::Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// The sample workspace that the local canvas server offers and the README
// shows: after layout has grown its cards, none covers another, and each
// stays inside its group's frame.
TEST(SampleWorkspace, NoCardCoversAnotherAfterLayout) {
    std::ifstream file(std::string(QUORVEL_SOURCE_DIR) + "/canvas_dev/sample/demo.json");
    std::stringstream bundle;
    bundle << file.rdbuf();
    const pic::LaidOutScene laidOut(quorvel::json::parseJson(bundle.str()).as_object());
    std::vector<const sc::Node*> nodes;
    for (const auto& node : laidOut.scene().all())
        if (dynamic_cast<const sc::Edge*>(node.get()) == nullptr) nodes.push_back(node.get());
    // With an empty list both loops would pass without comparing anything.
    ASSERT_GT(nodes.size(), 10u);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const sc::Node& node = *nodes[i];
        // A group without a parent is skipped, so nodes directly under the top of the tree are not
        // held to a frame.
        if (const auto* group = dynamic_cast<const sc::GroupNode*>(node.parent()); group && group->parent()) {
            EXPECT_TRUE(inside(node.bounds(), group->bounds())) << node.key() << " sticks out of " << group->key();
        }
        for (std::size_t j = i + 1; j < nodes.size(); ++j) {
            const sc::Node& other = *nodes[j];
            if (holds(node, other) || holds(other, node)) continue;
            EXPECT_FALSE(overlap(node.bounds(), other.bounds())) << node.key() << " and " << other.key();
        }
    }
}

}  // namespace
