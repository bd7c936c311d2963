#include "quorvel_core/bundle_text/scene_selection.hpp"

#include "quorvel_core/bundle/record_walk.hpp"
#include "quorvel_core/bundle_text/scene_text.hpp"
#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/lower_case.hpp"

#include <utility>

namespace quorvel::bundle_text {
namespace {

namespace bj = boost::json;

// A card is filtered by its type id, any other node by its kind.
bool hasType(const bj::object& node, std::string_view typeId) {
    const bool hasTypeId = json::presentValue(node, "typeId") != nullptr;
    return json::textFormOf(node, hasTypeId ? "typeId" : "type") == typeId;
}

bool reached(std::size_t count, double limit) { return static_cast<double>(count) >= limit; }

SceneLines nodeLines(const bj::array& tree, const SceneSelection& selection) {
    SceneLines lines;
    const std::string query = text::lowerCase(selection.query);
    std::string line;
    std::string lowered;
    bundle::walkRecords(tree, [&](const bundle::WalkedRecord& node) {
        if (!selection.typeId.empty() && !hasType(node.record, selection.typeId)) return true;
        line.clear();
        appendNodeLine(line, node.record, node.parentKey, node.parentOrigin);
        if (!query.empty()) {
            text::lowerCaseInto(lowered, line);
            if (lowered.find(query) == std::string::npos) return true;
        }
        lines.add(line);
        return !reached(lines.count, selection.limit);
    });
    return lines;
}

SceneLines edgeLines(const bj::array& edges, double limit) {
    SceneLines lines;
    std::string line;
    for (const bj::value& entry : edges) {
        const bj::object* edge = entry.if_object();
        if (!edge) continue;
        line.clear();
        appendEdgeLine(line, *edge);
        lines.add(line);
        if (reached(lines.count, limit)) break;
    }
    return lines;
}

const bj::array* edgesOf(const bj::object& bundle) {
    const bj::value* edges = bundle.if_contains("edges");
    return edges ? edges->if_array() : nullptr;
}

}  // namespace

namespace {

std::pair<SceneLines, SceneLines> sceneLines(const bj::object& bundle, const SceneSelection& selection) {
    const bj::array* tree = bundle::treeOf(bundle);
    SceneLines nodes = tree ? nodeLines(*tree, selection) : SceneLines{};
    const bool filtered = !selection.typeId.empty() || !selection.query.empty();
    const bj::array* edges = edgesOf(bundle);
    SceneLines shownEdges = edges && !filtered ? edgeLines(*edges, selection.limit) : SceneLines{};
    return {std::move(nodes), std::move(shownEdges)};
}

}  // namespace

std::string selectedSceneText(const bj::object& bundle, const SceneSelection& selection) {
    const auto [nodes, edges] = sceneLines(bundle, selection);
    return sceneText(nodes, edges);
}

std::vector<std::string> selectedScenePieces(const bj::object& bundle, const SceneSelection& selection) {
    auto [nodes, edges] = sceneLines(bundle, selection);
    return scenePieces(std::move(nodes), std::move(edges));
}

}  // namespace quorvel::bundle_text
