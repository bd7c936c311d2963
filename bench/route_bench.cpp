// How long one orthogonal route takes with cards in its way: none (the shape
// alone), 10 and 48 (the most the grid search looks at), and 1000 (the
// selection of the 48 runs first).
//
// And a whole scene: a grid of n × n cards, each joined to its right
// neighbour and to the card below and to the right by an orthogonal edge
// (every third one doubled by a "fan" twin), laid out with Scene::layout and
// then routed with computeEdgePoints. sceneRoutesMoved shifts every card
// before each layout, so every route is computed anew; sceneRoutesUnchanged
// lays out the same scene again, so the routes come from the edges' caches
// (except those of the fan edges, whose lane pass routes them at offset 0).
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/scene/routing/orthogonal_route.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

namespace qs = quorvel::scene;
namespace qr = quorvel::scene::routing;

constexpr double kCardWidth = 80;
constexpr double kCardHeight = 50;
constexpr double kInflate = 14;  // what the scene adds around every obstacle card
constexpr int kColumns = 8;

const quorvel::geometry::Rect kStartCard{0, 0, 100, 60};
const quorvel::geometry::Rect kEndCard{1200, 0, 100, 60};

// Rows of eight cards between the two end cards, inflated as the scene hands
// them over. The first row lies across the straight line between the
// anchors, so every count above zero sends the route into the grid search;
// later rows alternate above and below it.
std::vector<quorvel::geometry::Rect> obstacleCards(int count) {
    std::vector<quorvel::geometry::Rect> cards;
    for (int i = 0; i < count; ++i) {
        const int row = i / kColumns;
        const int rowOffset = row % 2 == 0 ? row / 2 : -(row + 1) / 2;
        const double left = 200 + 130.0 * (i % kColumns);
        const double top = 5 + 110.0 * rowOffset;
        cards.push_back({left - kInflate, top - kInflate, kCardWidth + 2 * kInflate, kCardHeight + 2 * kInflate});
    }
    return cards;
}

void orthogonalRoute(benchmark::State& state) {
    const std::vector<quorvel::geometry::Rect> obstacles = obstacleCards(static_cast<int>(state.range(0)));
    const quorvel::geometry::Point start{kStartCard.right(), 30};
    const quorvel::geometry::Point end{kEndCard.left, 30};
    std::size_t points = 0;
    for (auto _ : state) {
        const qr::Route route = qr::orthogonalRoute(start, end, {1, 0}, {-1, 0}, obstacles, kEndCard, kStartCard);
        points = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["points"] = static_cast<double>(points);
}

BENCHMARK(orthogonalRoute)->Arg(0)->Arg(10)->Arg(48)->Arg(1000)->Unit(benchmark::kMicrosecond);

constexpr double kGridStepX = 260;  // world units between card columns
constexpr double kGridStepY = 140;  // between card rows
constexpr int kFanEvery = 3;

struct GridScene {
    std::shared_ptr<qs::Scene> scene = qs::Scene::create();
    std::vector<std::shared_ptr<qs::Edge>> edges;
};

GridScene gridScene(int n) {
    GridScene grid;
    std::vector<std::shared_ptr<qs::Node>> cards;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            cards.push_back(grid.scene->root()->addChild(std::make_shared<qs::ShapeNode>(
                qs::NodeInit{.x = column * kGridStepX, .y = row * kGridStepY, .width = kCardWidth,
                             .height = kCardHeight})));
        }
    }
    const auto join = [&](int from, int to) {
        const bool fan = grid.edges.size() % kFanEvery == 0;
        const qs::EdgeFields fields{.kind = qs::EdgeKind::orthogonal, .laneMode = fan ? "fan" : "auto"};
        for (int copy = 0; copy < (fan ? 2 : 1); ++copy) {
            grid.edges.push_back(grid.scene->root()->addChild(
                std::make_shared<qs::Edge>(cards[static_cast<std::size_t>(from)],
                                           cards[static_cast<std::size_t>(to)], qs::NodeInit{}, fields)));
        }
    };
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column + 1 < n; ++column) {
            join(row * n + column, row * n + column + 1);
            if (row + 1 < n) join(row * n + column, (row + 1) * n + column + 1);
        }
    }
    return grid;
}

std::size_t routeAll(const GridScene& grid) {
    std::size_t points = 0;
    for (const auto& edge : grid.edges) points += qr::computeEdgePoints(*edge).size();
    return points;
}

void sceneRoutes(benchmark::State& state, bool moveCards) {
    const GridScene grid = gridScene(static_cast<int>(state.range(0)));
    grid.scene->layout();
    routeAll(grid);
    double shift = 1;
    for (auto _ : state) {
        if (moveCards) {
            for (const auto& node : grid.scene->root()->children()) node->x += shift;
            shift = -shift;
        }
        grid.scene->layout();
        benchmark::DoNotOptimize(routeAll(grid));
    }
    state.counters["edges"] = static_cast<double>(grid.edges.size());
}

void sceneRoutesMoved(benchmark::State& state) { sceneRoutes(state, true); }
void sceneRoutesUnchanged(benchmark::State& state) { sceneRoutes(state, false); }

BENCHMARK(sceneRoutesMoved)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(sceneRoutesUnchanged)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
