#pragma once

#include "quorvel_core/scene/model/node.hpp"

#include <memory>
#include <string>

namespace quorvel::scene {

class Scene;

// A node that stands for another node, named by `targetKey` in `scene`.
// The link owns neither: the scene link is weak, so a scene holding its
// links never keeps itself alive.
class LinkNode final : public Node {
public:
    LinkNode(const NodeInit& init, std::string keyOfTarget, std::weak_ptr<const Scene> sceneOfTarget);

    std::string targetKey;
    std::weak_ptr<const Scene> scene;

protected:
    void adoptState(const Node& twin) override;
};

}  // namespace quorvel::scene
