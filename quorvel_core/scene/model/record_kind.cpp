#include "quorvel_core/scene/model/record_kind.hpp"

#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/model/link_node.hpp"
#include "quorvel_core/scene/model/mirror_node.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <typeinfo>

namespace quorvel::scene {

// The family narrows it down in one virtual call (the geometry writes it for
// every node); the exact class then names it, so that only the classes named
// here have a kind of their own and any other reads "rect".
std::string_view recordKind(const Node& node) {
    switch (node.family()) {
    case NodeFamily::shape: return shapeKindName(static_cast<const ShapeNode&>(node).kind());
    case NodeFamily::card:
        if (typeid(node) == typeid(TypedNode)) return "typed";
        return typeid(node) == typeid(MirrorNode) ? "mirror" : "rect";
    case NodeFamily::group: return typeid(node) == typeid(GroupNode) ? "group" : "rect";
    case NodeFamily::edge: return "edge";
    case NodeFamily::other: break;
    }
    // Links, or the plain base class, which no loader builds.
    return typeid(node) == typeid(LinkNode) ? "link" : "rect";
}

}  // namespace quorvel::scene
