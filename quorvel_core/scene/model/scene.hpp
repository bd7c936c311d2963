#pragma once

#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/model/node.hpp"
#include "quorvel_core/scene/model/obstacle_memory.hpp"

#include <boost/json/object.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace quorvel::scene {

// One workspace's node tree under a root group, with the whole-tree queries
// that loading, layout and routing need.
//
// Ownership: a scene is always held by std::shared_ptr (create()), so that
// mirrors and links can name it through a weak link; the scene owns its
// root, the root owns the tree. The root is never replaced and never part
// of a document.
class Scene : public std::enable_shared_from_this<Scene> {
public:
    // A scene with an empty root group "global::root" without frame, at
    // 0, 0 with size 0, and no layers.
    static std::shared_ptr<Scene> create();

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::shared_ptr<GroupNode>& root() const { return root_; }

    // The bundle's layer records, taken over unchanged; nothing here reads them.
    std::vector<boost::json::object> layers;

    // Every node of the tree except the root, edges included, in walk order
    // (pre-order, children in order).
    std::vector<std::shared_ptr<Node>> all() const;

    // The first node in walk order with this key; never the root. Walks the
    // whole tree on every call: meant for occasional look-ups. Code that
    // resolves many keys builds its own map from all().
    std::shared_ptr<Node> findByKey(std::string_view key) const;

    // None for the empty key (without walking), else findByKey(key).
    std::shared_ptr<Node> resolveRef(std::string_view key) const;

    // Moves every edge of the tree, in walk order, into the innermost group
    // holding both of its ends (the root when there is none), keeping the
    // edge's world position. Running it again changes nothing.
    void reparentEdges();

    // Brings the whole scene into its final geometry, in place: sizes every
    // card that is not inside a card, reparents the edges, then arranges the
    // contact-sheet groups and the row and column groups, outer groups
    // before the groups inside them, and last prepares the edges for
    // routing: each orthogonal edge gets the obstacles near it
    // (routing::updateEdgeObstacles), and edges that would overlap get lanes
    // (routing::updateParallelEdgeLanes, which routes the "fan" edges).
    // Routes themselves come from routing::computeEdgePoints, cached per
    // edge, so a layout after a change routes anew only the edges whose
    // inputs changed, and looks for obstacles anew only near what changed. Throws what a card's layout throws
    // (layout::CardNestingError, types::TypeDocError); passes already run
    // keep their results.
    void layout();

private:
    Scene();

    std::shared_ptr<GroupNode> root_;
    ObstacleMemory obstacleMemory_;  // kept by layout() for its next run
};

namespace detail {

// The innermost GroupNode among the ancestors of `a` (not `a` itself) that
// is also an ancestor of `b`; nullptr when there is none, for example when
// one of the nodes is not attached to a tree.
GroupNode* commonGroup(const Node& a, const Node& b);

}  // namespace detail

}  // namespace quorvel::scene
