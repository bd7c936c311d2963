// Loading a large workspace bundle into the typed scene, against parsing the
// same bundle: the loader should stay within a small multiple of the parse.
//
//   bench_scene_load [--benchmark_* options]
//
// The bundle is generated in memory: kGroups groups, each holding
// kCardsPerGroup typed cards and kShapesPerGroup shapes (100,000 node records
// in all, groups included), and one edge from every card to the next card of
// its group. Three timings:
//   Parse   quorvel::json::parseJson of the bundle text;
//   Load    fromJson of the parsed bundle into a new scene and registry;
//   Reload  fromJson of the same bundle into the scene that already holds it
//           (every node keeps its identity; checked after each run).
//   Free    dropping a loaded scene, its registry and its bundle: the work a
//           Reload also does for the state it replaces (the new twins it
//           adopts from, the old values objects), which Load does not time.
// Load and Reload work on a fresh copy of the parsed bundle each time (the
// loader migrates the type documents in place); the copy, and freeing the
// scene that a Load built, are not timed.
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/scene/model/scene_load.hpp"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <memory>
#include <string>

namespace {

namespace bj = boost::json;
namespace sc = quorvel::scene;

constexpr int kGroups = 2000;
constexpr int kCardsPerGroup = 40;
constexpr int kShapesPerGroup = 9;  // with its group, 50 node records per group

bj::object card(int group, int index) {
    return bj::object{{"namespace", "bench"},
                      {"id", "c" + std::to_string(group) + "_" + std::to_string(index)},
                      {"type", "typed"},
                      {"typeId", index % 2 == 0 ? "note" : "task"},
                      {"x", 16.5},
                      {"y", 42 + 60 * index},
                      {"width", 260},
                      {"height", 48},
                      {"values", bj::object{{"title", "Card " + std::to_string(index)}, {"done", index % 3 == 0}}}};
}

bj::object shape(int group, int index) {
    return bj::object{{"namespace", "bench"},
                      {"id", "s" + std::to_string(group) + "_" + std::to_string(index)},
                      {"type", index % 2 == 0 ? "oval" : "rect"},
                      {"x", 300},
                      {"y", 40 * index},
                      {"width", 80},
                      {"height", 30},
                      {"text", "shape"}};
}

bj::object edge(int group, int index) {
    const std::string prefix = "bench::c" + std::to_string(group) + "_";
    return bj::object{{"namespace", "bench"},
                      {"id", "e" + std::to_string(group) + "_" + std::to_string(index)},
                      {"start", prefix + std::to_string(index)},
                      {"end", prefix + std::to_string(index + 1)},
                      {"kind", "orthogonal"},
                      {"role", "data"}};
}

bj::object generateBundle() {
    bj::array tree;
    bj::array edges;
    for (int g = 0; g < kGroups; ++g) {
        bj::array children;
        for (int c = 0; c < kCardsPerGroup; ++c) children.push_back(card(g, c));
        for (int s = 0; s < kShapesPerGroup; ++s) children.push_back(shape(g, s));
        for (int c = 0; c + 1 < kCardsPerGroup; ++c) edges.push_back(edge(g, c));
        tree.push_back(bj::object{{"namespace", "bench"},
                                  {"id", "g" + std::to_string(g)},
                                  {"type", "group"},
                                  {"x", 400 * (g % 50)},
                                  {"y", 2600 * (g / 50)},
                                  {"children", std::move(children)}});
    }
    bj::array types = {bj::object{{"id", "note"}, {"fields", bj::array{bj::object{{"id", "title"}}}}},
                       bj::object{{"id", "task"}, {"extends", "note"}}};
    return bj::object{
        {"version", 1}, {"types", std::move(types)}, {"tree", std::move(tree)}, {"edges", std::move(edges)}};
}

const std::string& bundleText() {
    static const std::string text = quorvel::json::toJson(generateBundle());
    return text;
}

const bj::object& parsedBundle() {
    static const bj::object bundle = quorvel::json::parseJson(bundleText()).as_object();
    return bundle;
}

void BM_Parse(benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(quorvel::json::parseJson(bundleText()));
    state.counters["bytes"] = static_cast<double>(bundleText().size());
}

void BM_Load(benchmark::State& state) {
    std::size_t nodes = 0;
    for ([[maybe_unused]] auto iteration : state) {
        state.PauseTiming();
        auto bundle = std::make_unique<bj::object>(parsedBundle());
        auto registry = std::make_shared<quorvel::types::TypeRegistry>();
        auto scene = sc::Scene::create();
        state.ResumeTiming();
        sc::fromJson(*scene, *bundle, registry);
        state.PauseTiming();
        nodes = scene->all().size();
        scene.reset();
        registry.reset();
        bundle.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_Free(benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) {
        state.PauseTiming();
        auto bundle = std::make_unique<bj::object>(parsedBundle());
        auto registry = std::make_shared<quorvel::types::TypeRegistry>();
        auto scene = sc::Scene::create();
        sc::fromJson(*scene, *bundle, registry);
        state.ResumeTiming();
        scene.reset();
        registry.reset();
        bundle.reset();
    }
}

void BM_Reload(benchmark::State& state) {
    bj::object first = parsedBundle();
    bj::object current;
    const auto registry = std::make_shared<quorvel::types::TypeRegistry>();
    const auto scene = sc::Scene::create();
    sc::fromJson(*scene, first, registry);
    const auto before = scene->all();
    for ([[maybe_unused]] auto iteration : state) {
        state.PauseTiming();
        bj::object next = parsedBundle();
        state.ResumeTiming();
        sc::fromJson(*scene, next, registry);
        state.PauseTiming();
        current = std::move(next);  // the registry reads its type documents
        if (scene->all() != before) state.SkipWithError("a reload replaced node objects");
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(before.size());
}

}  // namespace

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Free)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
