// Any JSON object as a code outline, turned into a code graph bundle and
// wrapped into one group: the graph is made or fails with an outline error;
// a made graph has one group per file entry, a key of its own for every
// record, edges only between its own cards, and loads as a scene; the wrapped bundle keeps every record at its
// world position in the new namespace.
#include "fuzz_check.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/code_graph/bundle_group.hpp"
#include "quorvel_core/code_graph/code_graph.hpp"
#include "quorvel_core/code_graph/code_outline.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/scene/model/scene_load.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

using namespace quorvel;

namespace {

namespace bj = boost::json;

constexpr std::string_view kNamespace = "code-fuzz";

std::size_t objectEntries(const bj::object& outline) {
    const bj::value* files = outline.if_contains("files");
    if (!files || !files->is_array()) return 0;
    std::size_t count = 0;
    for (const bj::value& file : files->get_array()) count += file.is_object() ? 1 : 0;
    return count;
}

void checkGraph(const bj::object& outline, const bj::object& bundle) {
    const bj::array& tree = bundle.at("tree").as_array();
    FUZZ_CHECK(tree.size() == objectEntries(outline));
    std::set<std::string> cardKeys;
    std::size_t records = 0;
    for (const bundle::FlatEntry& entry : bundle::flattenTree(tree)) {
        cardKeys.insert(bundle::nodeKey(*entry.node));
        ++records;
    }
    // No two records share a key, whatever the outline's names and paths.
    FUZZ_CHECK(cardKeys.size() == records);
    for (const bj::value& edge : bundle.at("edges").as_array()) {
        FUZZ_CHECK(cardKeys.contains(json::textFormOf(edge.as_object(), "start")));
        FUZZ_CHECK(cardKeys.contains(json::textFormOf(edge.as_object(), "end")));
    }
    // The records are valid bundle records: they load.
    bj::object copy = bundle;
    const auto registry = std::make_shared<types::TypeRegistry>();
    const auto scene = scene::Scene::create();
    scene::fromJson(*scene, copy, registry);
}

bool near(double a, double b) { return std::abs(a - b) <= 0.001 * std::max(1.0, std::abs(a)); }

void checkWrapped(const bj::object& bundle, const bj::object& wrapped) {
    const bj::array& tree = wrapped.at("tree").as_array();
    FUZZ_CHECK(tree.size() == 1);
    const bj::object& group = tree.front().as_object();
    FUZZ_CHECK(bundle::nodeKey(group) == std::string(kNamespace) + "::parse");
    FUZZ_CHECK(bundle::coordinateOf(group, "width") >= 120 && bundle::coordinateOf(group, "height") >= 80);
    const bj::array& before = bundle.at("tree").as_array();
    const bj::array& after = group.at("children").as_array();
    FUZZ_CHECK(before.size() == after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        for (const std::string_view axis : {"x", "y"}) {
            const double world = bundle::coordinateOf(group, axis) + bundle::coordinateOf(after[i].as_object(), axis);
            FUZZ_CHECK(near(world, bundle::coordinateOf(before[i].as_object(), axis)));
        }
    }
    for (const bundle::FlatEntry& entry : bundle::flattenTree(tree))
        FUZZ_CHECK(json::textFormOf(*entry.node, "namespace") == kNamespace);
    const std::string prefix = std::string(kNamespace) + "::";
    for (const bj::value& edge : wrapped.at("edges").as_array()) {
        FUZZ_CHECK(json::textFormOf(edge.as_object(), "start").starts_with(prefix));
        FUZZ_CHECK(json::textFormOf(edge.as_object(), "end").starts_with(prefix));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bj::value outline;
    if (!json::tryParseJson(text, outline) || !outline.is_object()) return 0;
    bj::object bundle;
    try {
        bundle = code_graph::codeGraphBundle(outline.get_object(), "agent:fuzz/m/p");
    } catch (const code_graph::CodeOutlineError&) {
        return 0;
    }
    checkGraph(outline.get_object(), bundle);
    checkWrapped(bundle, code_graph::wrapBundleInGroup(bundle, kNamespace, "Код: fuzz"));
    return 0;
}
