// Scene::layout on large generated scenes, beside parsing and loading the
// same bundle, at two sizes each so that the growth can be read off.
//
//   bench_layout [--benchmark_* options]
//
// Two kinds of scene, each generated in memory at two sizes (the argument is
// the number of groups of 50 top-level cards):
//   SlotCards   every other group a column flow. Each card has value rows
//               (one of them sparse), a row slot with two compact member
//               cards and a column slot with one member card that holds a
//               compact card of its own: five cards per top-level card.
//               20 groups: 1,000 top-level cards; 200 groups: 10,000.
//   PlainCards  cards of three value rows, every tenth group a contact
//               sheet. 200 groups: 10,000 cards; 2,000 groups: 100,000.
// For each: Parse (the exact JSON reader on the bundle's text), Load (into a
// fresh scene and registry), Layout (Scene::layout on the loaded scene; it
// is idempotent, so every run does the same work; the counter MB is the
// memory the loaded and laid-out scene holds) and Geometry (what
// quorvel_render --format json does after reading the file: parse into an
// arena, load over the built-in types, lay out, write the geometry).
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/picture/scene_geometry.hpp"
#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/model/scene_load.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <malloc.h>

#include <memory>
#include <string>

namespace {

namespace bj = boost::json;
namespace sc = quorvel::scene;

constexpr int kCardsPerGroup = 50;

bj::array benchTypes() {
    return bj::array{
        bj::object{{"id", "note"},
                   {"name", "Note"},
                   {"fields", bj::array{bj::object{{"id", "title"}}, bj::object{{"id", "count"}, {"kind", "int"}},
                                        bj::object{{"id", "done"}, {"kind", "bool"}}}}},
        bj::object{{"id", "record"},
                   {"name", "Record"},
                   {"fields",
                    bj::array{bj::object{{"id", "title"}},
                              bj::object{{"id", "done"}, {"kind", "bool"}, {"sparse", true}},
                              bj::object{{"id", "tags"}, {"kind", "subnodes"}, {"layout", "row"}},
                              bj::object{{"id", "members"}, {"kind", "subnodes"}},
                              bj::object{{"id", "owner"}}}}},
    };
}

bj::object cardRecord(const std::string& id, const std::string& typeId, int index, bj::array children = {}) {
    bj::object record{{"namespace", "bench"},
                      {"id", id},
                      {"type", "typed"},
                      {"typeId", typeId},
                      {"x", 10},
                      {"y", 1000 - 10 * index},
                      {"width", 240},
                      {"values", bj::object{{"title", "Card " + std::to_string(index)},
                                            {"count", index},
                                            {"done", index % 3 == 0},
                                            {"owner", "team " + std::to_string(index % 7)}}}};
    if (!children.empty()) record["children"] = std::move(children);
    return record;
}

bj::object inSlot(bj::object record, const char* fieldId) {
    record["fieldId"] = fieldId;
    return record;
}

// A top-level record card with two compact tags and a member card holding a compact card.
bj::object slotCard(const std::string& id, int index) {
    bj::object member = inSlot(
        cardRecord(id + "m", "record", index, bj::array{inSlot(cardRecord(id + "mt", "note", index), "tags")}),
        "members");
    return cardRecord(id, "record", index,
                      bj::array{inSlot(cardRecord(id + "t1", "note", index), "tags"),
                                inSlot(cardRecord(id + "t2", "note", index + 1), "tags"), std::move(member)});
}

bj::object group(int index, bj::array children, const char* layout, bool contactSheet) {
    return bj::object{{"namespace", "bench"},
                      {"id", "g" + std::to_string(index)},
                      {"type", "group"},
                      {"x", 3000 * (index % 40)},
                      {"y", 20000 * (index / 40)},
                      {"width", 2800},
                      {"height", 19000},
                      {"layout", layout},
                      {"contactSheet", contactSheet},
                      {"children", std::move(children)}};
}

bj::object bundleOf(bj::array tree) {
    return bj::object{{"version", 1}, {"types", benchTypes()}, {"tree", std::move(tree)}, {"edges", bj::array{}}};
}

bj::object slotCardBundle(int groups) {
    bj::array tree;
    for (int g = 0; g < groups; ++g) {
        bj::array cards;
        for (int c = 0; c < kCardsPerGroup; ++c) {
            cards.push_back(slotCard("c" + std::to_string(g) + "_" + std::to_string(c), c));
        }
        tree.push_back(group(g, std::move(cards), g % 2 == 0 ? "column" : "free", false));
    }
    return bundleOf(std::move(tree));
}

bj::object plainCardBundle(int groups) {
    bj::array tree;
    for (int g = 0; g < groups; ++g) {
        bj::array cards;
        for (int c = 0; c < kCardsPerGroup; ++c) {
            cards.push_back(cardRecord("c" + std::to_string(g) + "_" + std::to_string(c), "note", c));
        }
        tree.push_back(group(g, std::move(cards), "free", g % 10 == 0));
    }
    return bundleOf(std::move(tree));
}

// A loaded scene with the bundle whose type documents its registry reads.
struct LoadedScene {
    bj::object bundle;
    std::shared_ptr<quorvel::types::TypeRegistry> registry = std::make_shared<quorvel::types::TypeRegistry>();
    std::shared_ptr<sc::Scene> scene = sc::Scene::create();

    explicit LoadedScene(bj::object generated) : bundle(std::move(generated)) {
        sc::fromJson(*scene, bundle, registry);
    }
};

using Generator = bj::object (*)(int groups);

std::size_t bytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_Parse(benchmark::State& state, Generator generate) {
    const std::string text = quorvel::json::toJson(generate(static_cast<int>(state.range(0))));
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(quorvel::json::parseJson(text));
    state.counters["MB of JSON"] = static_cast<double>(text.size()) / 1e6;
}

void BM_Load(benchmark::State& state, Generator generate) {
    const bj::object bundle = generate(static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto iteration : state) {
        state.PauseTiming();
        auto loaded = std::make_unique<LoadedScene>(bj::object());
        loaded->bundle = bundle;
        state.ResumeTiming();
        sc::fromJson(*loaded->scene, loaded->bundle, loaded->registry);
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
}

void BM_Layout(benchmark::State& state, Generator generate) {
    bj::object bundle = generate(static_cast<int>(state.range(0)));
    const std::size_t before = bytesInUse();
    LoadedScene loaded(std::move(bundle));
    loaded.scene->layout();
    const std::size_t held = bytesInUse() - before;
    std::size_t cards = 0;
    for (const auto& node : loaded.scene->all()) {
        if (dynamic_cast<const sc::TypedNode*>(node.get()) != nullptr) ++cards;
    }
    for ([[maybe_unused]] auto iteration : state) loaded.scene->layout();
    state.counters["cards"] = static_cast<double>(cards);
    state.counters["MB"] = static_cast<double>(held) / 1e6;
}

// What quorvel_render --format json does after reading its file, the scene
// and the parsed bundle freed included. Out of line, so that a profile shows
// it apart from making the bundle's text.
[[gnu::noinline]] std::string geometryOf(std::string_view text) {
    const quorvel::picture::LaidOutScene laidOut(
        quorvel::json::parseJson(text, quorvel::json::arenaStorage()).as_object());
    return quorvel::picture::sceneGeometryJson(laidOut.scene());
}

void BM_Geometry(benchmark::State& state, Generator generate) {
    const std::string text = quorvel::json::toJson(generate(static_cast<int>(state.range(0))));
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(geometryOf(text));
}

}  // namespace

#define QUORVEL_SCENE_BENCHMARKS(step)                                                             \
    BENCHMARK_CAPTURE(step, SlotCards, &slotCardBundle)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(step, PlainCards, &plainCardBundle)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)

QUORVEL_SCENE_BENCHMARKS(BM_Parse);
QUORVEL_SCENE_BENCHMARKS(BM_Load);
QUORVEL_SCENE_BENCHMARKS(BM_Layout);
QUORVEL_SCENE_BENCHMARKS(BM_Geometry);

BENCHMARK_MAIN();
