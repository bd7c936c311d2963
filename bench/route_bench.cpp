// How long one orthogonal route takes with cards in its way: none (the shape
// alone), 10 and 48 (the most the grid search looks at), and 1000 (the
// selection of the 48 runs first).
#include "quorvel_core/scene/routing/orthogonal_route.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace qs = quorvel::scene;
namespace qr = quorvel::scene::routing;

constexpr double kCardWidth = 80;
constexpr double kCardHeight = 50;
constexpr double kInflate = 14;  // what the scene adds around every obstacle card
constexpr int kColumns = 8;

const qs::Rect kStartCard{0, 0, 100, 60};
const qs::Rect kEndCard{1200, 0, 100, 60};

// Rows of eight cards between the two end cards, inflated as the scene hands
// them over. The first row lies across the straight line between the
// anchors, so every count above zero sends the route into the grid search;
// later rows alternate above and below it.
std::vector<qs::Rect> obstacleCards(int count) {
    std::vector<qs::Rect> cards;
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
    const std::vector<qs::Rect> obstacles = obstacleCards(static_cast<int>(state.range(0)));
    const qs::Point start{kStartCard.right(), 30};
    const qs::Point end{kEndCard.left, 30};
    std::size_t points = 0;
    for (auto _ : state) {
        const qr::Route route = qr::orthogonalRoute(start, end, {1, 0}, {-1, 0}, obstacles, kEndCard, kStartCard);
        points = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["points"] = static_cast<double>(points);
}

BENCHMARK(orthogonalRoute)->Arg(0)->Arg(10)->Arg(48)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
