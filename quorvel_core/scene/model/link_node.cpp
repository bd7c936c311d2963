/*
 * Builds links and copies their state on adoption: the base state first, then the target's key and
 * the weak reference to its scene.
 */
#include "quorvel_core/scene/model/link_node.hpp"

namespace quorvel::scene {

LinkNode::LinkNode(const NodeInit& init, std::string keyOfTarget, std::weak_ptr<const Scene> sceneOfTarget)
    : Node(init), targetKey(std::move(keyOfTarget)), scene(std::move(sceneOfTarget)) {}

void LinkNode::adoptState(const Node& twin) {
    Node::adoptState(twin);
    const auto& link = static_cast<const LinkNode&>(twin);
    targetKey = link.targetKey;
    scene = link.scene;
}

}  // namespace quorvel::scene
