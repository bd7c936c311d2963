/*
 * Gathers the keys of all nodes, nested ones included, in a hash set and erases in one sweep the
 * edges with an end outside it. An absent or non-list tree gives an empty set, so every edge
 * object goes.
 */
#include "quorvel_core/bundle/dangling_edges.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace quorvel::bundle {
namespace {

namespace bj = boost::json;

std::unordered_set<std::string> nodeKeys(const bj::object& bundle) {
    std::unordered_set<std::string> keys;
    const bj::array* tree = bundle::treeOf(bundle);
    if (!tree) return keys;
    for (const auto& entry : bundle::flattenTree(*tree)) keys.insert(bundle::nodeKey(*entry.node));
    return keys;
}

}  // namespace

void dropDanglingEdges(bj::object& bundle) {
    bj::value* edges = bundle.if_contains("edges");
    if (!edges || !edges->is_array()) return;
    const std::unordered_set<std::string> keys = nodeKeys(bundle);
    const auto dangles = [&](const bj::value& entry) {
        const bj::object* edge = entry.if_object();
        // Entries that are not objects are kept, as they have no ends to test.
        return edge && (!keys.contains(json::textFormOf(*edge, "start")) || !keys.contains(json::textFormOf(*edge, "end")));
    };
    bj::array& list = edges->get_array();
    list.erase(std::remove_if(list.begin(), list.end(), dangles), list.end());
}

}  // namespace quorvel::bundle
