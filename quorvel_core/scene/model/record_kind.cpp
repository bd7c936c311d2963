#include "quorvel_core/scene/model/record_kind.hpp"

#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/model/link_node.hpp"
#include "quorvel_core/scene/model/mirror_node.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <typeindex>
#include <unordered_map>

namespace quorvel::scene {

std::string_view recordKind(const Node& node) {
    if (const auto* shape = dynamic_cast<const ShapeNode*>(&node)) return shapeKindName(shape->kind());
    static const std::unordered_map<std::type_index, std::string_view> kinds = {
        {typeid(GroupNode), "group"}, {typeid(TypedNode), "typed"}, {typeid(MirrorNode), "mirror"},
        {typeid(LinkNode), "link"},   {typeid(Edge), "edge"},
    };
    const auto found = kinds.find(typeid(node));
    // Only the plain base class is missing, and no loader builds it.
    return found == kinds.end() ? "rect" : found->second;
}

}  // namespace quorvel::scene
