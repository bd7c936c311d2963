// Scene::layout on large generated scenes: how long sizing every card and
// arranging the groups takes once a workspace is loaded.
//
//   bench_layout [--benchmark_* options]
//
// Two scenes, each loaded once from a bundle generated in memory; only
// Scene::layout is timed (it is idempotent, so every run does the same work):
//   SlotCards   10,000 top-level cards in 200 groups of 50, every other group
//               a column flow. Each card has value rows (one of them sparse),
//               a row slot with two compact member cards and a column slot
//               with one member card that holds a compact card of its own:
//               50,000 cards in all.
//   PlainCards  100,000 cards of three value rows in 2,000 groups of 50,
//               every tenth group a contact sheet.
#include "quorvel_core/scene/scene.hpp"
#include "quorvel_core/scene/scene_load.hpp"
#include "quorvel_core/scene/typed_node.hpp"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <memory>
#include <string>

namespace {

namespace bj = boost::json;
namespace sc = quorvel::scene;

constexpr int kCardsPerGroup = 50;
constexpr int kSlotCardGroups = 200;    // 10,000 top-level cards with members
constexpr int kPlainCardGroups = 2000;  // 100,000 plain cards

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

bj::object slotCardBundle() {
    bj::array tree;
    for (int g = 0; g < kSlotCardGroups; ++g) {
        bj::array cards;
        for (int c = 0; c < kCardsPerGroup; ++c) {
            cards.push_back(slotCard("c" + std::to_string(g) + "_" + std::to_string(c), c));
        }
        tree.push_back(group(g, std::move(cards), g % 2 == 0 ? "column" : "free", false));
    }
    return bundleOf(std::move(tree));
}

bj::object plainCardBundle() {
    bj::array tree;
    for (int g = 0; g < kPlainCardGroups; ++g) {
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

void runLayout(benchmark::State& state, bj::object (*generate)()) {
    LoadedScene loaded(generate());
    std::size_t cards = 0;
    for (const auto& node : loaded.scene->all()) {
        if (dynamic_cast<const sc::TypedNode*>(node.get()) != nullptr) ++cards;
    }
    for ([[maybe_unused]] auto iteration : state) loaded.scene->layout();
    state.counters["cards"] = static_cast<double>(cards);
}

void BM_LayoutSlotCards(benchmark::State& state) { runLayout(state, slotCardBundle); }
void BM_LayoutPlainCards(benchmark::State& state) { runLayout(state, plainCardBundle); }

}  // namespace

BENCHMARK(BM_LayoutSlotCards)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LayoutPlainCards)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
