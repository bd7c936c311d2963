// A small scene decoded from the bytes (scene_builder.hpp). The whole scene
// layout runs (with its obstacle and lane passes) and every edge is routed:
// nothing crashes or hangs, every
// route has two points or more, and for finite input of realistic size
// every point and every edge's bounds are finite, and routes other than
// loops begin where the edge leaves its start node and end where it enters
// its end node.
#include "fuzz_check.hpp"
#include "scene_builder.hpp"

#include "quorvel_core/geometry/point_math.hpp"
#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/layout/card_layout.hpp"
#include "quorvel_core/scene/routing/edge_endpoints.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace quorvel;
using namespace quorvel::scene;
using geometry::Point;

namespace {

using namespace quorvel::fuzz::scenes;

constexpr double kSameEnd = 0.001;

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
