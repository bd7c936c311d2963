/*
 * Merges a generated code picture into a workspace bundle and tells whether a namespace is taken.
 * placeCodePicture takes the lists out of both bundles, works on them and writes them back, so the
 * workspace ends up with "tree", "edges" and "types" even if it had none. A record belongs to the
 * picture when its key starts with the namespace and "::". The position is settled in steps whose
 * order matters, since the earlier group must be read before it is removed.
 */
#include "quorvel_core/code_graph/code_picture.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace quorvel::code_graph {
namespace {

namespace bj = boost::json;

// The entries that `stale` does not pick, then the additions.
template <class Stale>
bj::array replaced(bj::array entries, bj::array additions, Stale stale) {
    // Entries that are not objects cannot be judged by `stale` and are kept. The additions are not
    // tested at all, so new edges of the same namespace get through.
    bj::array out;
    out.reserve(entries.size() + additions.size());
    for (bj::value& entry : entries) {
        const bj::object* record = entry.if_object();
        if (!record || !stale(*record)) out.push_back(std::move(entry));
    }
    for (bj::value& entry : additions) out.push_back(std::move(entry));
    return out;
}

// The ids are gathered from the workspace's own types before anything is added, so its version of
// a type wins over a generated one.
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

// Room left between a new picture and what the workspace already shows, in
// world units: the gap between two file groups of a picture.
constexpr double kPictureGap = 80;

// The result points into `tree` and is only good until that array is changed or moved from.
const bj::object* topLevelRecord(const bj::array& tree, std::string_view key) {
    for (const bj::value& entry : tree) {
        const bj::object* record = entry.if_object();
        if (record && bundle::nodeKey(*record) == key) return record;
    }
    return nullptr;
}

struct Position {
    double x = 0;
    double y = 0;
};

// Right of everything at the top level, level with its top; none for an
// empty tree.
std::optional<Position> besideContent(const bj::array& tree) {
    // Records with x 0, width 200, y 50 and x 100, width 300, y -20 reach 280 and 480 with the
    // gap, so the place is (480, -20).
    std::optional<Position> place;
    double top = 0;
    for (const bj::value& entry : tree) {
        const bj::object* record = entry.if_object();
        if (!record) continue;
        const double right = bundle::coordinateOf(*record, "x") + bundle::coordinateOf(*record, "width") + kPictureGap;
        const double y = bundle::coordinateOf(*record, "y");
        // The first record sets the top outright; taking the minimum with the initial 0 would put
        // the picture at 0 beside content that starts at y 50.
        top = place ? std::min(top, y) : y;
        place = Position{place ? std::max(place->x, right) : right, top};
    }
    return place;
}

// The picture's group goes where the earlier run's group stood, wherever
// the user moved it; a first picture goes beside the workspace's content,
// so that it covers none of it.
void placeGroup(bj::array& pictureTree, const std::optional<Position>& place) {
    if (!place || pictureTree.empty() || !pictureTree.front().is_object()) return;
    bj::object& group = pictureTree.front().get_object();
    group["x"] = place->x;
    group["y"] = place->y;
}

}  // namespace

void placeCodePicture(bj::object& workspace, bj::object picture, std::string_view pictureNamespace) {
    // With the "::" included, the namespace "app" does not also match keys of "app2".
    const std::string prefix = std::string(pictureNamespace) + "::";
    const auto inPicture = [&](const std::string& key) { return key.starts_with(prefix); };
    bj::array tree = bundle::takeList(workspace, "tree");
    bj::array pictureTree = bundle::takeList(picture, "tree");
    std::optional<Position> place;
    // Copies the coordinates out at once, because the record found is removed from the tree just
    // below.
    if (const bj::object* earlier = topLevelRecord(tree, prefix + "parse")) {
        place = Position{bundle::coordinateOf(*earlier, "x"), bundle::coordinateOf(*earlier, "y")};
    }
    tree = replaced(std::move(tree), {}, [&](const bj::object& record) { return inPicture(bundle::nodeKey(record)); });
    // Measured after the removal, so leftovers of the earlier picture do not push the new one
    // further right.
    if (!place) place = besideContent(tree);
    placeGroup(pictureTree, place);
    for (bj::value& entry : pictureTree) tree.push_back(std::move(entry));
    workspace["tree"] = std::move(tree);
    // An edge drawn by the user is removed too when either end lies in the picture, even if the
    // new picture has a node with that key.
    const auto edgeInPicture = [&](const bj::object& edge) {
        return inPicture(bundle::nodeKey(edge)) || inPicture(json::textFormOf(edge, "start")) ||
               inPicture(json::textFormOf(edge, "end"));
    };
    workspace["edges"] = replaced(bundle::takeList(workspace, "edges"), bundle::takeList(picture, "edges"), edgeInPicture);
    workspace["types"] = mergedTypes(bundle::takeList(workspace, "types"), bundle::takeList(picture, "types"));
}

// Searches nested records as well as top-level ones, and compares the whole "namespace" string,
// not a key prefix. A value that is not a string never matches.
bool namespaceInUse(const bj::object& workspace, std::string_view namespaceName) {
    const bj::array* tree = bundle::treeOf(workspace);
    if (!tree) return false;
    for (const bundle::FlatEntry& entry : bundle::flattenTree(*tree)) {
        const bj::value* value = entry.node->if_contains("namespace");
        if (value && value->is_string() && value->get_string() == namespaceName) return true;
    }
    return false;
}

}  // namespace quorvel::code_graph
