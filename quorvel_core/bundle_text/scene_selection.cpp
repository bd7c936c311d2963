/*
 * Turns a bundle into the lines of its scene text, filtered and cut off at a limit. A collector is
 * fed the tree's node records first and then, when there is no filter, the edge records; each add
 * call answers whether to go on, and that answer ends the loop feeding it. Both public functions
 * run this same pass and differ only in how the gathered lines are handed out.
 */
#include "quorvel_core/bundle_text/scene_selection.hpp"

#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/lower_case.hpp"

namespace quorvel::bundle_text {
namespace {

namespace bj = boost::json;

// A card is filtered by its type id, any other node by its kind.
bool hasType(const bj::object& node, std::string_view typeId) {
    const bool hasTypeId = json::presentValue(node, "typeId") != nullptr;
    return json::textFormOf(node, hasTypeId ? "typeId" : "type") == typeId;
}

// A limit of 2.5 is reached at the third line; since a line is added before this is asked, a limit
// of 0 still shows one.
bool reached(std::size_t count, double limit) { return static_cast<double>(count) >= limit; }

const bj::array* edgesOf(const bj::object& bundle) {
    const bj::value* edges = bundle.if_contains("edges");
    return edges ? edges->if_array() : nullptr;
}

SceneCollector collected(const bj::object& bundle, const SceneSelection& selection) {
    SceneCollector collector(selection);
    if (const bj::array* tree = bundle::treeOf(bundle))
        bundle::walkRecords(*tree, [&](const bundle::WalkedRecord& node) { return collector.addNode(node); });
    const bj::array* edges = edgesOf(bundle);
    if (!edges || !collector.showsEdges()) return collector;
    for (const bj::value& entry : *edges) {
        const bj::object* edge = entry.if_object();
        if (edge && !collector.addEdge(*edge)) break;
    }
    return collector;
}

}  // namespace

SceneCollector::SceneCollector(const SceneSelection& selection)
    : selection_(selection), query_(text::lowerCase(selection.query)) {}

bool SceneCollector::showsEdges() const { return selection_.typeId.empty() && selection_.query.empty(); }

bool SceneCollector::addNode(const bundle::WalkedRecord& node) {
    // True means go on with the walk: a node left out does not count towards the limit, and its
    // children are still visited.
    if (!selection_.typeId.empty() && !hasType(node.record, selection_.typeId)) return true;
    line_.clear();
    appendNodeLine(line_, node.record, node.parentKey, node.parentOrigin);
    // The query is sought in the finished line, so it can also match a coordinate or the parent's
    // key.
    if (!query_.empty()) {
        text::lowerCaseInto(lowered_, line_);
        if (lowered_.find(query_) == std::string::npos) return true;
    }
    nodes_.add(line_);
    return !reached(nodes_.count, selection_.limit);
}

bool SceneCollector::addEdge(const bj::object& edge) {
    line_.clear();
    appendEdgeLine(line_, edge);
    edges_.add(line_);
    return !reached(edges_.count, selection_.limit);
}

std::string selectedSceneText(const bj::object& bundle, const SceneSelection& selection) {
    return collected(bundle, selection).text();
}

std::vector<std::string> selectedScenePieces(const bj::object& bundle, const SceneSelection& selection) {
    return collected(bundle, selection).pieces();
}

}  // namespace quorvel::bundle_text
