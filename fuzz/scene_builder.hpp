#pragma once

// Small scenes decoded from fuzz input for the targets that lay out and
// route: boxes, groups (free, contact sheet, column, row) and cards with
// field and exec ports, placed at any size and position (zero, negative,
// overlapping, huge, NaN) and nested, joined by edges of every kind, role,
// anchor, field and lane mode, some with waypoints or looping back.
#include "byte_reader.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"
#include "quorvel_core/types/type_registry.hpp"

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::fuzz::scenes {

using geometry::Point;
using namespace quorvel::scene;


// Coordinates below this in size count as realistic. Layout adds a dozen of
// them up at most, far from where squares overflow.
inline constexpr double kFiniteLimit = 1e100;
inline constexpr std::size_t kMaxNodes = 14;
inline constexpr std::size_t kMaxEdges = 12;
inline constexpr std::size_t kMaxWaypoints = 3;

inline constexpr std::string_view kTypes = R"([
  {"id": "plain", "fields": [{"id": "v"}, {"id": "w"}]},
  {"id": "branch", "execPorts": {"input": true, "output": [{"id": "a"}, {"id": "b"}, {"id": "c"}]},
   "fields": [{"id": "v"}]},
  {"id": "step", "execPorts": {"input": true, "output": true}, "fields": [{"id": "v"}]},
  {"id": "shown", "contentRender": true, "fields": [{"id": "body"}]},
  {"id": "holder", "fields": [{"id": "s", "kind": "subnodes"}, {"id": "v"}]}
])";
inline const char* const kTypeIds[] = {"plain", "branch", "step", "shown", "holder", "unknown"};
inline const char* const kKinds[] = {"bezier", "orthogonal", "line", "wiggly"};
inline const char* const kRoles[] = {"data", "exec", "reference"};
inline const char* const kAnchors[] = {"auto", "left", "right", "top", "bottom", "top-left", "bottom-right"};
inline const char* const kLaneModes[] = {"auto", "fan", "merge"};
inline const char* const kGroupLayouts[] = {"free", "column", "row"};
// Field ids: none, empty, shown by some types, in a slot, unknown.
inline const std::optional<std::string> kFields[] = {std::nullopt, "", "v", "w", "a", "s", "zzz"};

// The type registry and the documents it reads, alive for the whole run.
struct Types {
    boost::json::array docs = json::parseJson(kTypes).as_array();
    std::shared_ptr<types::TypeRegistry> registry = std::make_shared<types::TypeRegistry>();

    Types() {
        std::vector<types::NodeType> views;
        for (boost::json::value& doc : docs) views.emplace_back(doc.as_object());
        registry->replaceAll(views);
    }
};

inline const Types& sharedTypes() {
    static const Types types;
    return types;
}

template <class T, std::size_t N>
const T& choose(ByteReader& in, const T (&choices)[N]) {
    return choices[in.pick(N)];
}

inline std::shared_ptr<Node> makeNode(ByteReader& in) {
    const NodeInit init{.x = in.coordinate(), .y = in.coordinate(), .width = in.coordinate(),
                        .height = in.coordinate()};
    switch (in.pick(3)) {
        case 0:
            return std::make_shared<ShapeNode>(init);
        case 1: {
            GroupFields fields;
            fields.contactSheet = in.flag();
            fields.layout = choose(in, kGroupLayouts);
            if (in.flag()) fields.preset = "page";
            fields.gap = in.coordinate();
            fields.pad = in.coordinate();
            return std::make_shared<GroupNode>(init, std::move(fields));
        }
        default:
            return std::make_shared<TypedNode>(init, choose(in, kTypeIds), sharedTypes().registry);
    }
}

// Nodes in the tree, each under the root or under an earlier node.
inline std::vector<std::shared_ptr<Node>> buildNodes(ByteReader& in, Scene& scene) {
    std::vector<std::shared_ptr<Node>> nodes;
    const std::size_t count = 1 + in.pick(kMaxNodes);
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Node> node = makeNode(in);
        node->visible = in.pick(4) != 0;
        node->hasInput = in.flag();
        node->hasOutput = in.flag();
        node->collapsed = in.flag();
        if (in.flag()) node->fieldId = "s";
        const std::size_t parent = in.pick(nodes.size() + 1);
        Node& holder = parent == nodes.size() ? static_cast<Node&>(*scene.root()) : *nodes[parent];
        nodes.push_back(holder.addChild(std::move(node)));
    }
    return nodes;
}

inline std::vector<std::shared_ptr<Edge>> buildEdges(ByteReader& in, Scene& scene,
                                              const std::vector<std::shared_ptr<Node>>& nodes) {
    std::vector<std::shared_ptr<Edge>> edges;
    const std::size_t count = in.pick(kMaxEdges + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Node>& start = nodes[in.pick(nodes.size())];
        const std::shared_ptr<Node>& end = nodes[in.pick(nodes.size())];
        EdgeFields fields;
        fields.startField = choose(in, kFields);
        fields.endField = choose(in, kFields);
        fields.startAnchor = choose(in, kAnchors);
        fields.endAnchor = choose(in, kAnchors);
        const char* const kind = choose(in, kKinds);
        fields.kind = edgeKindNamed(kind);
        if (fields.kind == EdgeKind::other) fields.otherKind = kind;
        fields.role = choose(in, kRoles);
        fields.laneMode = choose(in, kLaneModes);
        fields.strokeWidth = in.coordinate();
        fields.waypoints.resize(in.pick(kMaxWaypoints + 1));
        for (Point& waypoint : fields.waypoints) waypoint = in.point();
        auto edge = std::make_shared<Edge>(start, end, NodeInit{}, std::move(fields));
        edge->visible = in.pick(4) != 0;
        edges.push_back(scene.root()->addChild(std::move(edge)));
    }
    return edges;
}

}  // namespace quorvel::fuzz::scenes
