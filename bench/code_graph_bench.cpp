// The code graph of a generated outline, stage by stage: how long turning an
// outline into records, measuring the cards, arranging the groups and
// wrapping the bundle into one group take, and the whole of it.
//
//   bench_code_graph [--benchmark_* options]
//
// Two outlines, each generated once in memory, with 5 classes of 5 members
// per file and 3 imports per file (relative, "package:" and the SDK):
//   200 files     1,000 classes,  5,000 members
//   2,000 files  10,000 classes, 50,000 members
#include "quorvel_core/code_graph/bundle_group.hpp"
#include "quorvel_core/code_graph/code_graph.hpp"
#include "quorvel_core/code_graph/code_graph_arrange.hpp"
#include "quorvel_core/code_graph/code_graph_measure.hpp"
#include "quorvel_core/code_graph/graph_arena.hpp"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <string>

namespace {

namespace bj = boost::json;
namespace qcg = quorvel::code_graph;

constexpr int kClassesPerFile = 5;
constexpr int kMembersPerClass = 5;
constexpr int kFilesPerFolder = 20;

std::string filePath(int file) {
    return "lib/src/folder_" + std::to_string(file / kFilesPerFolder) + "/file_" + std::to_string(file) + ".dart";
}

bj::object classEntry(int file, int index) {
    bj::array members;
    for (int m = 0; m < kMembersPerClass; ++m)
        members.push_back(bj::object{{"name", "member" + std::to_string(m)}, {"kind", m == 0 ? "field" : "method"},
                                     {"line", 10 + m}, {"static", m == 4}});
    const std::string name = "Class" + std::to_string(file) + "_" + std::to_string(index);
    bj::object entry{{"name", name}, {"kind", "class"}, {"line", 5 + 20 * index}, {"members", std::move(members)}};
    // Every class but the first of the outline extends one of an earlier file.
    if (file > 0) entry["extends"] = "base.Class" + std::to_string(file / 2) + "_" + std::to_string(index) + "<T>";
    if (index == 1) entry["with"] = bj::array{"Mixin", "Class0_0"};
    return entry;
}

bj::object outline(int files) {
    bj::array list;
    for (int file = 0; file < files; ++file) {
        bj::array classes;
        for (int index = 0; index < kClassesPerFile; ++index) classes.push_back(classEntry(file, index));
        bj::array imports{"dart:async", "package:app/src/folder_0/file_" + std::to_string(file / 3) + ".dart",
                          "../folder_" + std::to_string(file / kFilesPerFolder / 2) + "/file_" + std::to_string(file / 2) + ".dart"};
        list.push_back(bj::object{{"path", filePath(file)}, {"lines", 200}, {"imports", std::move(imports)},
                                  {"classes", std::move(classes)}});
    }
    return {{"ok", true}, {"files", std::move(list)}};
}

const bj::object& outlineOf(int files) {
    static const bj::object small = outline(200);
    static const bj::object large = outline(2000);
    return files == 200 ? small : large;
}

void setCounters(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    state.counters["files"] = files;
    state.counters["classes"] = files * kClassesPerFile;
    state.counters["members"] = files * kClassesPerFile * kMembersPerClass;
}

// The records are built in an arena of their own, as the whole graph builds them.
bj::storage_ptr arena() { return qcg::detail::sharedGraphArena(); }

void BM_Records(benchmark::State& state) {
    const bj::object& source = outlineOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(qcg::detail::codeGraphRecords(source, "agent:a/m/lib", arena()));
    setCounters(state);
}

void BM_Measure(benchmark::State& state) {
    auto records = qcg::detail::codeGraphRecords(outlineOf(static_cast<int>(state.range(0))), "agent:a/m/lib", arena());
    for (auto _ : state) benchmark::DoNotOptimize(qcg::detail::measureCards(records.groups));
    setCounters(state);
}

void BM_Arrange(benchmark::State& state) {
    auto records = qcg::detail::codeGraphRecords(outlineOf(static_cast<int>(state.range(0))), "agent:a/m/lib", arena());
    const auto sizes = qcg::detail::measureCards(records.groups);
    // Arranging sets every position anew, so each run does the same work.
    for (auto _ : state) qcg::detail::arrangeGroups(records.groups, sizes);
    setCounters(state);
}

// Each run wraps a fresh copy in an arena of its own, as the tool hands over
// its bundle; the copy is not timed.
void BM_Wrap(benchmark::State& state) {
    const bj::object bundle = qcg::codeGraphBundle(outlineOf(static_cast<int>(state.range(0))), "agent:a/m/lib");
    for (auto _ : state) {
        state.PauseTiming();
        bj::object copy(bundle, arena());
        state.ResumeTiming();
        benchmark::DoNotOptimize(qcg::wrapBundleInGroup(std::move(copy), "code-a_m_lib", "Код: a/m/lib"));
    }
    setCounters(state);
}

void BM_Whole(benchmark::State& state) {
    const bj::object& source = outlineOf(static_cast<int>(state.range(0)));
    // As the tool makes it: in an arena it holds, released after the bundle.
    for (auto _ : state) {
        const auto arena = qcg::detail::graphArena();
        bj::object bundle = qcg::codeGraphBundle(source, "agent:a/m/lib", arena.get());
        benchmark::DoNotOptimize(qcg::wrapBundleInGroup(std::move(bundle), "code-a_m_lib", "Код: a/m/lib"));
    }
    setCounters(state);
}

}  // namespace

BENCHMARK(BM_Records)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measure)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Arrange)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wrap)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Whole)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
