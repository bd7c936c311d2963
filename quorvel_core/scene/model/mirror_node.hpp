#pragma once

#include "quorvel_core/scene/model/typed_node.hpp"

#include <memory>
#include <string>

namespace quorvel::scene {

class Scene;

// A card that shows the type, values and ports of another card, named by
// `targetKey` and looked up in `scene` each time the mirror resolves.
//
// Ownership: the mirror owns neither its scene nor its target; both links
// are weak, so a mirror inside its own target card, or a scene that holds
// its mirrors, cannot keep anything alive in a cycle. A resolved mirror
// shares its target's `values` object (the same object, not a copy).
class MirrorNode final : public TypedNode {
public:
    // Starts unresolved: type id "" and a new empty values object.
    MirrorNode(const NodeInit& init, std::string keyOfTarget, std::shared_ptr<types::TypeRegistry> typeRegistry,
               std::weak_ptr<const Scene> sceneOfTarget);

    std::string targetKey;
    std::weak_ptr<const Scene> scene;
    std::weak_ptr<TypedNode> targetNode;  // the card resolved last time, if any

protected:
    void adoptState(const Node& twin) override;
};

namespace detail {

// Looks the mirror's targetKey up in its scene. A card that is neither the
// mirror itself nor another mirror becomes the target: the mirror takes its
// type id, values object, registry and port flags. Anything else (no scene,
// an empty or unknown key, a mirror, a node that is not a card) leaves the
// mirror without target, with type id "" and a new empty values object.
void resolveMirror(MirrorNode& mirror);

}  // namespace detail

}  // namespace quorvel::scene
