/*
 * Keeps a node tree under one root and answers queries by walking all of it. The queries leave out
 * the root by comparing pointers. reparentEdges() moves each edge under the group that
 * commonGroup() finds for its two ends.
 */
#include "quorvel_core/scene/model/scene.hpp"

#include "quorvel_core/scene/model/edge.hpp"

#include <unordered_set>

namespace quorvel::scene {

std::shared_ptr<Scene> Scene::create() { return std::shared_ptr<Scene>(new Scene()); }

Scene::Scene()
    : root_(std::make_shared<GroupNode>(NodeInit{.namespaceName = "global", .id = "root"},
                                        GroupFields{.frame = false})) {}

std::vector<std::shared_ptr<Node>> Scene::all() const {
    std::vector<std::shared_ptr<Node>> nodes;
    root_->walk([&](const std::shared_ptr<Node>& node) {
        if (node != root_) nodes.push_back(node);
    });
    return nodes;
}

std::shared_ptr<Node> Scene::findByKey(std::string_view key) const {
    std::shared_ptr<Node> found;
    root_->walk([&](const std::shared_ptr<Node>& node) {
        // The walk goes on after a match, so `!found` is what makes the first of several equal
        // keys win.
        if (!found && node != root_ && node->key() == key) found = node;
    });
    return found;
}

std::shared_ptr<Node> Scene::resolveRef(std::string_view key) const {
    if (key.empty()) return nullptr;
    return findByKey(key);
}

void Scene::reparentEdges() {
    // Collected before any move, because addChild() changes the child lists that the walk is going
    // through.
    std::vector<std::shared_ptr<Edge>> edges;
    root_->walk([&](const std::shared_ptr<Node>& node) {
        if (nodeAs<Edge>(node.get()) != nullptr) edges.push_back(std::static_pointer_cast<Edge>(node));
    });
    for (const std::shared_ptr<Edge>& edge : edges) {
        GroupNode* common = detail::commonGroup(*edge->start, *edge->end);
        GroupNode& target = common != nullptr ? *common : *root_;
        Node* parent = edge->parent();
        if (parent == &target) continue;
        // Taken while x still counts from the old parent: x 5 under a parent at world 100 gives
        // 105, which becomes 25 in a target at world 80.
        const double worldX = edge->x + (parent != nullptr ? parent->worldX() : 0);
        const double worldY = edge->y + (parent != nullptr ? parent->worldY() : 0);
        target.addChild(edge);
        edge->x = worldX - target.worldX();
        edge->y = worldY - target.worldY();
    }
}

namespace detail {

GroupNode* commonGroup(const Node& a, const Node& b) {
    // Climbing from `b` meets inner groups first, so the first one also found above `a` is the
    // innermost.
    std::unordered_set<const Node*> groupsOfA;
    for (Node* at = a.parent(); at != nullptr; at = at->parent()) {
        if (nodeAs<GroupNode>(at) != nullptr) groupsOfA.insert(at);
    }
    for (Node* at = b.parent(); at != nullptr; at = at->parent()) {
        if (auto* group = nodeAs<GroupNode>(at); group != nullptr && groupsOfA.contains(at)) return group;
    }
    return nullptr;
}

}  // namespace detail

}  // namespace quorvel::scene
