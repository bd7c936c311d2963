/*
 * Checks a patch object, picks its single operation and edits the stored bundle in place. A wrong
 * shape in the patch throws Malformed; a stored value or missing parent that stands in the way
 * throws Conflict. Upserts and deletes find nodes through findSlot, which yields the owning list
 * and index, so a node is erased from the very list that holds it. Entries run in order with no
 * rollback, so a throw can leave earlier entries applied.
 */
#include "quorvel_core/bundle/bundle_patch.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace quorvel::bundle {
namespace {

namespace bj = boost::json;

[[noreturn]] void malformed(const std::string& message) { throw PatchRejected(PatchRejected::Reason::Malformed, message); }
[[noreturn]] void conflict(const std::string& message) { throw PatchRejected(PatchRejected::Reason::Conflict, message); }

// The list under `key`, created when absent or null.
bj::array& listIn(bj::object& owner, std::string_view key, std::string_view what) {
    // operator[] adds a null value under a missing key, so the null test below covers both absent
    // and null. A value of another kind is left as it is.
    bj::value& slot = owner[key];
    if (slot.is_null()) slot = bj::array();
    if (!slot.is_array()) conflict(std::string(what) + " \"" + std::string(key) + "\" is not a list");
    return slot.get_array();
}

// The list under `key`, or none when there is none yet.
bj::array* existingListIn(bj::object& owner, std::string_view key) {
    // if_contains, unlike operator[], does not add the key, so a delete leaves a bundle without
    // this list as it was.
    auto* slot = owner.if_contains(key);
    if (!slot || slot->is_null()) return nullptr;
    if (!slot->is_array()) conflict("bundle's \"" + std::string(key) + "\" is not a list");
    return &slot->get_array();
}

// False for absent, null, non-list and empty children alike; upsertOne then keeps the stored ones.
bool carriesChildren(const bj::object& record) {
    const auto* children = record.if_contains("children");
    return children && children->is_array() && !children->get_array().empty();
}

// A parent without a child list gets one here. The result points into the tree and holds only
// until the lists around it change.
bj::array& childListOf(bj::array& tree, const std::string& parentKey) {
    if (parentKey.empty()) return tree;
    const auto parent = findSlot(tree, parentKey);
    if (!parent) conflict("no parent node " + parentKey);
    return listIn(parent->record(), "children", "parent's");
}

void upsertOne(bj::array& tree, const bj::value& entry) {
    const auto* fields = entry.if_object();
    const auto* parent = fields ? fields->if_contains("parent") : nullptr;
    const auto* node = fields ? fields->if_contains("node") : nullptr;
    if (!parent || !parent->is_string() || !node || !node->is_object())
        malformed("each upsert entry needs a text \"parent\" and an object \"node\"");

    // A copy, since the patch is const and the stored children may have to be added.
    bj::object record = node->get_object();
    const std::string parentKey(parent->get_string());
    std::optional<std::size_t> keptIndex;
    if (const auto stored = findSlot(tree, nodeKey(record))) {
        bj::object& old = stored->record();
        // Has to come before the erase below, which destroys the old record.
        if (!carriesChildren(record) && old.contains("children")) record["children"] = old["children"];
        // The index is kept only under the same parent: replacing b in [a, b, c] erases index 1,
        // leaving [a, c], and inserts at 1 again. Under another parent the record goes to the end.
        if (stored->parentKey == parentKey) keptIndex = stored->index;
        stored->list->erase(stored->list->begin() + static_cast<std::ptrdiff_t>(stored->index));
    }
    // Looked up after the removal, so a node can never become its own descendant.
    bj::array& target = childListOf(tree, parentKey);
    const auto at = keptIndex ? target.begin() + static_cast<std::ptrdiff_t>(*keptIndex) : target.end();
    target.insert(at, std::move(record));
}

void deleteOne(bj::array& tree, std::string_view key, std::set<std::string>& removed) {
    const auto stored = findSlot(tree, key);
    if (!stored) return;
    // Collected before the erase, while the subtree still exists. A key that already went with its
    // ancestor is not found above and is skipped.
    collectSubtreeKeys(stored->record(), removed);
    stored->list->erase(stored->list->begin() + static_cast<std::ptrdiff_t>(stored->index));
}

bool touchesAny(const bj::value& edge, const std::set<std::string>& keys) {
    const auto* record = edge.if_object();
    // An entry that is not an object matches nothing and so stays in the list.
    if (!record) return false;
    return keys.contains(json::textFormOf(*record, "start")) || keys.contains(json::textFormOf(*record, "end"));
}

void applyUpsert(bj::object& bundle, const bj::array& entries) {
    bj::array& tree = listIn(bundle, "tree", "bundle's");
    // In order, so an entry may name as its parent a node that an earlier entry of the same patch
    // added.
    for (const auto& entry : entries) upsertOne(tree, entry);
}

void applyDelete(bj::object& bundle, const bj::array& keys) {
    // All keys are checked before the first removal, so a malformed list changes nothing.
    for (const auto& key : keys) {
        if (!key.is_string()) malformed("each delete entry must be a node key");
    }
    bj::array* tree = existingListIn(bundle, "tree");
    if (!tree) return;
    std::set<std::string> removed;
    for (const auto& key : keys) deleteOne(*tree, key.get_string(), removed);
    bj::array* edges = existingListIn(bundle, "edges");
    if (!edges) return;
    // One pass after all the deletions, against the keys of every removed record, descendants
    // included.
    const auto kept = std::remove_if(edges->begin(), edges->end(), [&](const bj::value& edge) { return touchesAny(edge, removed); });
    edges->erase(kept, edges->end());
}

void applyEdges(bj::object& bundle, const bj::array& records) {
    for (const auto& record : records) {
        if (!record.is_object()) malformed("each edge must be an object");
    }
    // Reached only when every record is an object. An empty list of records still creates an
    // absent "edges".
    bj::array& edges = listIn(bundle, "edges", "bundle's");
    // One by one: inserting a range keeps each copy in the storage it came
    // from, which a bundle held in an arena would never free.
    for (const auto& record : records) edges.push_back(record);
}

}  // namespace

void applyPatch(bj::value& bundle, const bj::value& patch) {
    static constexpr std::array<std::string_view, 3> kOperations = {"upsert", "delete", "edges"};
    const auto* operations = patch.if_object();
    if (!operations) malformed("a patch must be a JSON object");
    const auto given = std::count_if(kOperations.begin(), kOperations.end(), [&](auto name) { return operations->contains(name); });
    // Keys are counted whatever their values: {"upsert": null} passes here and fails below as not
    // a list, while {} and {"upsert": [], "delete": []} fail here.
    if (given != 1) malformed("a patch needs exactly one of \"upsert\", \"delete\" and \"edges\"");
    if (!bundle.is_object()) conflict("the stored workspace is not a JSON object");

    auto& stored = bundle.get_object();
    if (const auto* upserts = operations->if_contains("upsert")) {
        if (!upserts->is_array()) malformed("\"upsert\" must be a list");
        return applyUpsert(stored, upserts->get_array());
    }
    if (const auto* deletes = operations->if_contains("delete")) {
        if (!deletes->is_array()) malformed("\"delete\" must be a list");
        return applyDelete(stored, deletes->get_array());
    }
    // With exactly one operation given and the other two ruled out, this key must be present, so
    // at() finds it.
    const auto& edges = operations->at("edges");
    if (!edges.is_array()) malformed("\"edges\" must be a list");
    applyEdges(stored, edges.get_array());
}

}  // namespace quorvel::bundle
