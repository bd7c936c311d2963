#include "quorvel_core/code_graph/code_picture.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <boost/json/array.hpp>

#include <set>
#include <string>

namespace quorvel::code_graph {
namespace {

namespace bj = boost::json;

// The entries that `stale` does not pick, then the additions.
template <class Stale>
bj::array replaced(bj::array entries, bj::array additions, Stale stale) {
    bj::array out;
    out.reserve(entries.size() + additions.size());
    for (bj::value& entry : entries) {
        const bj::object* record = entry.if_object();
        if (!record || !stale(*record)) out.push_back(std::move(entry));
    }
    for (bj::value& entry : additions) out.push_back(std::move(entry));
    return out;
}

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
    const std::string prefix = std::string(pictureNamespace) + "::";
    const auto inPicture = [&](const std::string& key) { return key.starts_with(prefix); };
    workspace["tree"] = replaced(bundle::takeList(workspace, "tree"), bundle::takeList(picture, "tree"),
                                 [&](const bj::object& record) { return inPicture(bundle::nodeKey(record)); });
    const auto edgeInPicture = [&](const bj::object& edge) {
        return inPicture(bundle::nodeKey(edge)) || inPicture(json::textFormOf(edge, "start")) ||
               inPicture(json::textFormOf(edge, "end"));
    };
    workspace["edges"] = replaced(bundle::takeList(workspace, "edges"), bundle::takeList(picture, "edges"), edgeInPicture);
    workspace["types"] = mergedTypes(bundle::takeList(workspace, "types"), bundle::takeList(picture, "types"));
}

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
