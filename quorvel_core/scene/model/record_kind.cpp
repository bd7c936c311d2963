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
    static const std::unordered_map<std::type_index, std::string_view> kinds = {
        {typeid(GroupNode), "group"},
        {typeid(TypedNode), "typed"},
        {typeid(MirrorNode), "mirror"},
        {typeid(LinkNode), "link"},
        {typeid(Edge), "edge"},
        {typeid(RectNode), "rect"},
        {typeid(OvalNode), "oval"},
        {typeid(ParallelogramNode), "parallelogram"},
        {typeid(RhombusNode), "rhombus"},
        {typeid(CommentNode), "comment"},
        {typeid(CylinderNode), "cylinder"},
        {typeid(HexagonNode), "hexagon"},
        {typeid(DocumentNode), "document"},
        {typeid(ArrowNode), "arrow-shape"},
        {typeid(StarNode), "star"},
        {typeid(CalloutNode), "callout"},
        {typeid(BraceNode), "brace"},
        {typeid(TriangleNode), "triangle"},
        {typeid(CapsuleNode), "capsule"},
        {typeid(MultiDocNode), "multidoc"},
        {typeid(ManualInputNode), "manual-input"},
        {typeid(GlyphNode), "glyph"},
        {typeid(DrawNode), "draw"},
        {typeid(SvgNode), "svg"},
    };
    const auto found = kinds.find(typeid(node));
    // Only the plain base classes are missing, and no loader builds those.
    return found == kinds.end() ? "rect" : found->second;
}

}  // namespace quorvel::scene
