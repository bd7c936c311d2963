/*
 * Turns a bundle's tree and edges into the scene text. renderScene gathers node lines and edge
 * lines separately, each cut at the selection's limit, and hands both to sceneText. Node filters
 * run inside the walkScene callback, which returns true to go on and false once enough lines are
 * collected.
 */
#include "quorvel_mcp/tools/scene_render.hpp"

#include "quorvel_mcp/tools/scene_text.hpp"
#include "quorvel_mcp/tools/scene_walk.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/lower_case.hpp"

#include <vector>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// A card is filtered by its type id, any other node by its kind.
bool hasType(const bj::object& node, std::string_view typeId) {
    // An explicit null counts as no typeId, so such a node is matched by its "type".
    const bj::value* own = node.if_contains("typeId");
    const bool hasTypeId = own && !own->is_null();
    return json::textFormOf(node, hasTypeId ? "typeId" : "type") == typeId;
}

// Tested after a line is added, so the line that meets the limit is kept: with 3, the third goes
// in and the loop ends.
bool reached(std::size_t count, double limit) { return static_cast<double>(count) >= limit; }

std::vector<std::string> nodeLines(const bj::object& bundle, const SceneSelection& selection) {
    std::vector<std::string> lines;
    const bj::array* tree = io::treeOf(bundle);
    if (!tree) return lines;
    const std::string query = text::lowerCase(selection.query);
    walkScene(*tree, [&](const SceneNode& node) {
        // The type test comes first, which spares building a line for a node that is dropped
        // anyway. Returning true skips the node and keeps walking.
        if (!selection.typeId.empty() && !hasType(node.record, selection.typeId)) return true;
        std::string line = nodeLine(node.record, node.parentKey, node.parentOrigin);
        // The query is matched against the finished line, not the record, so a value the line
        // leaves out cannot match. Both sides are lowered to ignore case.
        if (!query.empty() && text::lowerCase(line).find(query) == std::string::npos) return true;
        lines.push_back(std::move(line));
        return !reached(lines.size(), selection.limit);
    });
    return lines;
}

std::vector<std::string> edgeLines(const bj::object& bundle, double limit) {
    std::vector<std::string> lines;
    const bj::value* edges = bundle.if_contains("edges");
    if (!edges || !edges->is_array()) return lines;
    for (const bj::value& entry : edges->get_array()) {
        const bj::object* edge = entry.if_object();
        if (!edge) continue;
        lines.push_back(edgeLine(*edge));
        if (reached(lines.size(), limit)) break;
    }
    return lines;
}

}  // namespace

std::string renderScene(const bj::object& bundle, const SceneSelection& selection) {
    // Neither filter is applied to edges; either one drops them all, while a limit alone keeps
    // them.
    const bool filtered = !selection.typeId.empty() || !selection.query.empty();
    const std::vector<std::string> edges = filtered ? std::vector<std::string>{} : edgeLines(bundle, selection.limit);
    return sceneText(nodeLines(bundle, selection), edges);
}

}  // namespace quorvel::mcp
