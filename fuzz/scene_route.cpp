// A small scene decoded from the bytes: boxes, groups (free, contact sheet,
// column, row) and cards with field and exec ports, placed at any size and
// position (zero, negative, overlapping, huge, NaN) and nested, joined by
// edges of every kind, role, anchor, field and lane mode, some with
// waypoints or looping back. The whole scene layout runs (with its obstacle
// and lane passes) and every edge is routed: nothing crashes or hangs, every
// route has two points or more, and for finite input of realistic size
// every point and every edge's bounds are finite, and routes other than
// loops begin where the edge leaves its start node and end where it enters
// its end node.
#include "byte_reader.hpp"
#include "fuzz_check.hpp"

#include "quorvel_core/geometry/point_math.hpp"
#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/scene/layout/card_layout.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"
#include "quorvel_core/scene/routing/edge_endpoints.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/types/type_registry.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quorvel;
using namespace quorvel::scene;
using geometry::Point;

namespace {

// Coordinates below this in size count as realistic. Layout adds a dozen of
// them up at most, far from where squares overflow.
constexpr double kFiniteLimit = 1e100;
constexpr std::size_t kMaxNodes = 14;
constexpr std::size_t kMaxEdges = 12;
constexpr std::size_t kMaxWaypoints = 3;
constexpr double kSameEnd = 0.001;

constexpr std::string_view kTypes = R"([
  {"id": "plain", "fields": [{"id": "v"}, {"id": "w"}]},
  {"id": "branch", "execPorts": {"input": true, "output": [{"id": "a"}, {"id": "b"}, {"id": "c"}]},
   "fields": [{"id": "v"}]},
  {"id": "step", "execPorts": {"input": true, "output": true}, "fields": [{"id": "v"}]},
  {"id": "shown", "contentRender": true, "fields": [{"id": "body"}]},
  {"id": "holder", "fields": [{"id": "s", "kind": "subnodes"}, {"id": "v"}]}
])";
const char* const kTypeIds[] = {"plain", "branch", "step", "shown", "holder", "unknown"};
const char* const kKinds[] = {"bezier", "orthogonal", "line", "wiggly"};
const char* const kRoles[] = {"data", "exec", "reference"};
const char* const kAnchors[] = {"auto", "left", "right", "top", "bottom", "top-left", "bottom-right"};
const char* const kLaneModes[] = {"auto", "fan", "merge"};
const char* const kGroupLayouts[] = {"free", "column", "row"};
// Field ids: none, empty, shown by some types, in a slot, unknown.
const std::optional<std::string> kFields[] = {std::nullopt, "", "v", "w", "a", "s", "zzz"};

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

const Types& sharedTypes() {
    static const Types types;
    return types;
}

template <class T, std::size_t N>
const T& choose(fuzz::ByteReader& in, const T (&choices)[N]) {
    return choices[in.pick(N)];
}

std::shared_ptr<Node> makeNode(fuzz::ByteReader& in) {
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
std::vector<std::shared_ptr<Node>> buildNodes(fuzz::ByteReader& in, Scene& scene) {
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

std::vector<std::shared_ptr<Edge>> buildEdges(fuzz::ByteReader& in, Scene& scene,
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

bool near(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y) <= kSameEnd; }

// The scene's geometry after layout is realistic: nothing grew past the limit.
bool realisticScene(const Scene& scene) {
    for (const std::shared_ptr<Node>& node : scene.all()) {
        const double values[] = {node->worldX(), node->worldY(), node->width, node->height};
        for (const double value : values) {
            if (!(std::abs(value) < kFiniteLimit)) return false;
        }
    }
    return true;
}

void checkEdge(const Edge& edge, bool finiteInput) {
    const routing::Route& route = routing::computeEdgePoints(edge);
    FUZZ_CHECK(route.size() >= 2);
    const Point* points = route.data();
    FUZZ_CHECK(routing::computeEdgePoints(edge).data() == points);  // unchanged inputs: the cached list
    if (!finiteInput) return;
    for (const Point& p : route) FUZZ_CHECK(geometry::isFinite(p));
    FUZZ_CHECK(geometry::isFiniteRect(edge.bounds()));
    if (edge.start == edge.end) return;
    const routing::EdgeEnds ends = routing::resolveEdgeEnds(edge);
    FUZZ_CHECK(near(route.front(), ends.start));
    FUZZ_CHECK(near(route.back(), ends.end));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size, kFiniteLimit);
    const std::shared_ptr<Scene> scene = Scene::create();
    const std::vector<std::shared_ptr<Node>> nodes = buildNodes(in, *scene);
    const std::vector<std::shared_ptr<Edge>> edges = buildEdges(in, *scene, nodes);
    try {
        scene->layout();
    } catch (const layout::CardNestingError&) {
        return 0;
    }
    const bool finiteInput = in.allFinite() && realisticScene(*scene);
    for (const std::shared_ptr<Edge>& edge : edges) checkEdge(*edge, finiteInput);
    return 0;
}
