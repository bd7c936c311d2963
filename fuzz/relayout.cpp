// A small scene decoded from the bytes (scene_builder.hpp) is built twice.
// The first is laid out and routed, then changed twice (cards moved,
// resized, hidden or shown), laid out and routed after each change, so that
// its layouts keep obstacle lists and routes across the changes. The second
// gets both changes before its only layout. Wherever the two end with the
// same geometry, bit for bit, every edge must have the same obstacles, the
// same obstacle signature and the same route in both: what a layout keeps
// must be what it would compute afresh.
//
// Route keys read coordinates to the thousandth, so an edge whose ends move
// by less keeps its route by design. Every position, size, waypoint and
// change is therefore a whole number of quarter units here, which no route
// input moves by less than a thousandth.
#include "fuzz_check.hpp"
#include "scene_builder.hpp"

#include "quorvel_core/scene/layout/card_layout.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace quorvel;
using namespace quorvel::scene;

namespace {

using namespace quorvel::fuzz::scenes;

constexpr int kChanges = 2;

struct Built {
    std::shared_ptr<Scene> scene = Scene::create();
    std::vector<std::shared_ptr<Node>> nodes;
    std::vector<std::shared_ptr<Edge>> edges;
};

// Whole quarters; values too large for a quarter to matter stay as they
// are, and so do NaN and the infinities.
double quarters(double value) {
    constexpr double kQuartersLimit = 1e12;
    return std::abs(value) < kQuartersLimit ? std::round(value * 4) / 4 : value;
}

Built build(fuzz::ByteReader& in) {
    Built built;
    built.nodes = buildNodes(in, *built.scene);
    built.edges = buildEdges(in, *built.scene, built.nodes);
    for (const std::shared_ptr<Node>& node : built.nodes) {
        for (double* value : {&node->x, &node->y, &node->width, &node->height}) *value = quarters(*value);
    }
    for (const std::shared_ptr<Edge>& edge : built.edges) {
        for (geometry::Point& waypoint : edge->waypoints) waypoint = {quarters(waypoint.x), quarters(waypoint.y)};
    }
    return built;
}

struct Change {
    std::size_t node = 0;
    int what = 0;
    double a = 0;
    double b = 0;
};

Change readChange(fuzz::ByteReader& in, std::size_t nodeCount) {
    return {in.pick(nodeCount), static_cast<int>(in.pick(3)), quarters(in.coordinate()), quarters(in.coordinate())};
}

void apply(const Change& change, const Built& built) {
    Node& node = *built.nodes[change.node];
    switch (change.what) {
        case 0:
            node.x += change.a;
            node.y += change.b;
            return;
        case 1:
            node.width = change.a;
            node.height = change.b;
            return;
        default:
            node.visible = !node.visible;
    }
}

void routeAll(const Built& built) {
    for (const std::shared_ptr<Edge>& edge : built.edges) routing::computeEdgePoints(*edge);
}

// Bit for bit, except that every NaN is the same: route keys read them all
// as "nan", so a route may keep a NaN of another payload.
bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

bool samePoints(const std::vector<geometry::Point>& a, const std::vector<geometry::Point>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i].x, b[i].x) || !same(a[i].y, b[i].y)) return false;
    }
    return true;
}

bool sameRects(const std::vector<geometry::Rect>& a, const std::vector<geometry::Rect>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i].left, b[i].left) || !same(a[i].top, b[i].top) || !same(a[i].width, b[i].width) ||
            !same(a[i].height, b[i].height)) {
            return false;
        }
    }
    return true;
}

// Layout may place a changed card differently after an earlier layout than
// at once (a flow arranges its children anew); only scenes that end alike
// say anything about the routes.
bool sameGeometry(const Built& a, const Built& b) {
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const Node& x = *a.nodes[i];
        const Node& y = *b.nodes[i];
        if (!same(x.worldX(), y.worldX()) || !same(x.worldY(), y.worldY()) || !same(x.width, y.width) ||
            !same(x.height, y.height) || x.visible != y.visible) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size, kFiniteLimit);
    const Built stepped = build(in);
    fuzz::ByteReader again(data, size, kFiniteLimit);
    const Built atOnce = build(again);
    try {
        stepped.scene->layout();
        routeAll(stepped);
        for (int i = 0; i < kChanges; ++i) {
            const Change change = readChange(in, stepped.nodes.size());
            apply(change, stepped);
            apply(change, atOnce);
            stepped.scene->layout();
            routeAll(stepped);
        }
        atOnce.scene->layout();
    } catch (const layout::CardNestingError&) {
        return 0;
    }
    if (!sameGeometry(stepped, atOnce)) return 0;
    for (std::size_t i = 0; i < stepped.edges.size(); ++i) {
        const Edge& x = *stepped.edges[i];
        const Edge& y = *atOnce.edges[i];
        FUZZ_CHECK(x.obstacleKey == y.obstacleKey);
        FUZZ_CHECK(sameRects(x.routeObstacles, y.routeObstacles));
        FUZZ_CHECK(samePoints(routing::computeEdgePoints(x), routing::computeEdgePoints(y)));
    }
    return 0;
}
