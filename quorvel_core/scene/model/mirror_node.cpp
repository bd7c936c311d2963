/*
 * Keeps a mirror card in step with the card it shows. The target is looked up by key through the
 * weak scene reference, then its type, values, registry and port flags are taken over; adoption
 * drops the resolved target, so the mirror has to be resolved again afterwards.
 */
#include "quorvel_core/scene/model/mirror_node.hpp"

#include "quorvel_core/scene/model/scene.hpp"

namespace quorvel::scene {

MirrorNode::MirrorNode(const NodeInit& init, std::string keyOfTarget,
                       std::shared_ptr<types::TypeRegistry> typeRegistry, std::weak_ptr<const Scene> sceneOfTarget)
    : TypedNode(init, "", std::move(typeRegistry)),
      targetKey(std::move(keyOfTarget)),
      scene(std::move(sceneOfTarget)) {}

void MirrorNode::adoptState(const Node& twin) {
    TypedNode::adoptState(twin);
    const auto& mirror = static_cast<const MirrorNode&>(twin);
    targetKey = mirror.targetKey;
    scene = mirror.scene;
    targetNode.reset();
}

namespace detail {

namespace {

// Refusing mirrors as targets means that a mirror never follows another one, so no chain or loop
// of mirrors can form.
std::shared_ptr<TypedNode> findTargetCard(const MirrorNode& mirror) {
    const std::shared_ptr<const Scene> scene = mirror.scene.lock();
    if (!scene) return nullptr;
    auto card = std::dynamic_pointer_cast<TypedNode>(scene->resolveRef(mirror.targetKey));
    if (!card || card.get() == &mirror || dynamic_cast<const MirrorNode*>(card.get()) != nullptr) return nullptr;
    return card;
}

}  // namespace

void resolveMirror(MirrorNode& mirror) {
    const std::shared_ptr<TypedNode> target = findTargetCard(mirror);
    mirror.targetNode = target;
    if (!target) {
        mirror.typeId = "";
        // A new object, not a cleared one: the old one may still be the former target's own
        // values. Registry and port flags keep their last state.
        mirror.values = std::make_shared<boost::json::object>();
        return;
    }
    mirror.typeId = target->typeId;
    mirror.values = target->values;
    mirror.registry = target->registry;
    mirror.hasInput = target->hasInput;
    mirror.hasOutput = target->hasOutput;
}

}  // namespace detail

}  // namespace quorvel::scene
