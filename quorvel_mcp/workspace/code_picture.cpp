/*
 * Swaps one namespace's generated nodes and edges in a workspace for a new picture and leaves the
 * rest in its old order. Each list is moved out, filtered or merged, and assigned back under its
 * key. Ownership is judged by key prefix there, whereas namespaceInUse looks at the "namespace"
 * field of the nodes.
 */
#include "quorvel_mcp/workspace/code_picture.hpp"

#include "quorvel_core/io/bundle_tree.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <boost/json/array.hpp>

#include <set>
#include <string>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// The list under the key, taken out of the bundle; empty when absent or
// not a list.
bj::array takeList(bj::object& bundle, std::string_view key) {
    bj::value* value = bundle.if_contains(key);
    if (!value || !value->is_array()) return {};
    // Leaves a moved-from array under the key, which the caller then overwrites or discards.
    return std::move(value->get_array());
}

// The entries that `stale` does not pick, then the additions.
template <class Stale>
bj::array replaced(bj::array entries, bj::array additions, Stale stale) {
    bj::array out;
    out.reserve(entries.size() + additions.size());
    for (bj::value& entry : entries) {
        const bj::object* record = entry.if_object();
        // Entries that are not objects cannot be judged, so they stay.
        if (!record || !stale(*record)) out.push_back(std::move(entry));
    }
    for (bj::value& entry : additions) out.push_back(std::move(entry));
    return out;
}

// The workspace's own type wins over a generated one with the same id, so a new picture does not
// undo changes made to it.
bj::array mergedTypes(bj::array own, bj::array generated) {
    std::set<std::string> ids;
    for (const bj::value& type : own) {
        if (const bj::object* doc = type.if_object()) ids.insert(json::textFormOf(*doc, "id"));
    }
    for (bj::value& type : generated) {
        const bj::object* doc = type.if_object();
        if (doc && !ids.contains(json::textFormOf(*doc, "id"))) own.push_back(std::move(type));
    }
    return own;
}

}  // namespace

void placeCodePicture(bj::object& workspace, bj::object picture, std::string_view pictureNamespace) {
    // The "::" belongs to the prefix, so "app" matches "app::Main" but not "apple::Main".
    const std::string prefix = std::string(pictureNamespace) + "::";
    const auto inPicture = [&](const std::string& key) { return key.starts_with(prefix); };
    // Only top-level records are tested; a stale one goes with its whole subtree.
    workspace["tree"] = replaced(takeList(workspace, "tree"), takeList(picture, "tree"),
                                 [&](const bj::object& record) { return inPicture(io::nodeKey(record)); });
    workspace["edges"] = replaced(takeList(workspace, "edges"), takeList(picture, "edges"), [&](const bj::object& edge) {
        // One end in the picture is enough: an edge from "note1" to "app::Main" goes too, whatever
        // its own key.
        return inPicture(io::nodeKey(edge)) || inPicture(json::textFormOf(edge, "start")) ||
               inPicture(json::textFormOf(edge, "end"));
    });
    workspace["types"] = mergedTypes(takeList(workspace, "types"), takeList(picture, "types"));
}

bool namespaceInUse(const bj::object& workspace, std::string_view namespaceName) {
    const bj::array* tree = io::treeOf(workspace);
    if (!tree) return false;
    // Flattened, so nested nodes count as well; the name must match exactly.
    for (const io::FlatEntry& entry : io::flattenTree(*tree)) {
        const bj::value* value = entry.node->if_contains("namespace");
        if (value && value->is_string() && value->get_string() == namespaceName) return true;
    }
    return false;
}

}  // namespace quorvel::mcp
