/*
 * Finds, lists, measures and removes node records by depth-first recursion over nested lists. The
 * searches test a record before its children and stop at the first match, so when a key occurs
 * twice they agree on the same record. Keys are built by nodeKey, and hasKey compares string parts
 * in place. Pointers in the results lead into the caller's JSON, so they must be used before the
 * lists around them change.
 */
#include "quorvel_core/bundle/bundle_tree.hpp"

#include "quorvel_core/json/text_form.hpp"

namespace quorvel::bundle {
namespace {

namespace bj = boost::json;

// The record is appended before the recursion, and its children get its key as their parent key.
// The outermost entries get the caller's parentKey, so a sublist can be flattened as if still in
// its place.
void flattenInto(const bj::array& list, const std::optional<std::string>& parentKey, std::vector<FlatEntry>& out) {
    for (const auto& entry : list) {
        const bj::object* record = entry.if_object();
        if (!record) continue;
        out.push_back({record, parentKey});
        if (const bj::array* children = childrenOf(*record)) flattenInto(*children, nodeKey(*record), out);
    }
}

// The key of a parent met on the way down; empty at the top.
std::string keyOf(const bj::object* parent) { return parent ? nodeKey(*parent) : std::string(); }

// Pre-order search that also yields the parent. A search visits every record
// before the one it is after, so keys are compared, not built.
const bj::object* findWithParent(const bj::array& list, std::string_view key, const bj::object* parent,
                                 const bj::object** foundParent) {
    for (const auto& entry : list) {
        const bj::object* record = entry.if_object();
        if (!record) continue;
        if (hasKey(*record, key)) {
            // Written only on a match, and null for a top-level one, so a caller that starts with
            // null reads null for no match too.
            if (foundParent) *foundParent = parent;
            return record;
        }
        const bj::array* children = childrenOf(*record);
        if (!children) continue;
        if (const bj::object* found = findWithParent(*children, key, record, foundParent)) return found;
    }
    return nullptr;
}

// Goes in the same order as findWithParent, but yields the list and index that an erase or insert
// needs. The parent's key is built only on a match.
std::optional<NodeSlot> findSlotIn(bj::array& list, std::string_view key, const bj::object* parent) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        bj::object* record = list[index].if_object();
        if (!record) continue;
        if (hasKey(*record, key)) return NodeSlot{&list, index, keyOf(parent)};
        bj::array* children = childrenOf(*record);
        if (!children) continue;
        if (auto found = findSlotIn(*children, key, record)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::optional<NodeSlot> findSlot(bj::array& tree, std::string_view key) { return findSlotIn(tree, key, nullptr); }

// Adds to what the set already holds, so several subtrees can be gathered in one set.
void collectSubtreeKeys(const bj::object& record, std::set<std::string>& keys) {
    keys.insert(nodeKey(record));
    const bj::array* children = childrenOf(record);
    if (!children) return;
    for (const auto& child : *children) {
        if (const bj::object* object = child.if_object()) collectSubtreeKeys(*object, keys);
    }
}

bool hasKey(const bj::object& record, std::string_view key) {
    const bj::value* space = record.if_contains("namespace");
    const bj::value* id = record.if_contains("id");
    // A part that is absent or not a string has to go through its text form, so the key is built
    // after all.
    if (!space || !id || !space->is_string() || !id->is_string()) return nodeKey(record) == key;
    const std::string_view spaceText = space->get_string();
    const std::string_view idText = id->get_string();
    // The equal length keeps prefix and suffix from overlapping: for namespace "card" and id "7"
    // the key must have 4 + 2 + 1 = 7 characters, as "card::7" does. It also keeps the substr
    // position within the key.
    return key.size() == spaceText.size() + 2 + idText.size() && key.starts_with(spaceText) &&
           key.substr(spaceText.size(), 2) == "::" && key.ends_with(idText);
}

std::string nodeKey(const bj::object& record) {
    std::string key = json::textFormOf(record, "namespace");
    key += "::";
    key += json::textFormOf(record, "id");
    return key;
}

bj::array takeList(bj::object& bundle, std::string_view key) {
    bj::value* value = bundle.if_contains(key);
    if (!value || !value->is_array()) return {};
    // Moves the elements out without copying them; the key stays in the object with an emptied
    // list.
    return std::move(value->get_array());
}

const bj::array* treeOf(const bj::object& bundle) {
    const bj::value* tree = bundle.if_contains("tree");
    return tree ? tree->if_array() : nullptr;
}

// as_const picks the const overload; without it the call would recurse into itself. The cast back
// is valid because the caller's bundle is not const.
bj::array* treeOf(bj::object& bundle) { return const_cast<bj::array*>(treeOf(std::as_const(bundle))); }

const bj::array* childrenOf(const bj::object& record) {
    const bj::value* children = record.if_contains("children");
    return children ? children->if_array() : nullptr;
}

bj::array* childrenOf(bj::object& record) { return const_cast<bj::array*>(childrenOf(std::as_const(record))); }

std::vector<FlatEntry> flattenTree(const bj::array& list, const std::optional<std::string>& parentKey) {
    std::vector<FlatEntry> out;
    flattenInto(list, parentKey, out);
    return out;
}

const bj::object* findNode(const bj::object& bundle, std::string_view key) {
    const bj::array* tree = treeOf(bundle);
    return tree ? findWithParent(*tree, key, nullptr, nullptr) : nullptr;
}

bj::object* findNode(bj::object& bundle, std::string_view key) {
    return const_cast<bj::object*>(findNode(std::as_const(bundle), key));
}

std::string parentKeyOf(const bj::object& bundle, std::string_view key) {
    const bj::array* tree = treeOf(bundle);
    const bj::object* parent = nullptr;
    if (tree) findWithParent(*tree, key, nullptr, &parent);
    return keyOf(parent);
}

bool removeNode(bj::array& list, std::string_view key) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        bj::object* record = list[i].if_object();
        if (!record) continue;
        if (hasKey(*record, key)) {
            // The erase shifts later entries down, so the loop ends here; the true result stops
            // the outer levels too.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        bj::array* children = childrenOf(*record);
        if (children && removeNode(*children, key)) return true;
    }
    return false;
}

double coordinateOf(const bj::object& record, std::string_view axis) {
    const bj::value* value = record.if_contains(axis);
    if (!value) return 0;
    // A JSON number is held as one of three kinds, each with its own accessor. Integers beyond
    // 2^53 may be rounded in the double.
    if (value->is_double()) return value->get_double();
    if (value->is_int64()) return static_cast<double>(value->get_int64());
    if (value->is_uint64()) return static_cast<double>(value->get_uint64());
    return 0;
}

std::optional<geometry::Point> worldOriginOf(const bj::array& list, std::string_view key, geometry::Point origin) {
    for (const auto& entry : list) {
        const bj::object* record = entry.if_object();
        if (!record) continue;
        // Coordinates are relative to the parent, so the sum goes down with the recursion: from
        // origin 0, a record at x 100 with a child at x 30 gives 130 for the child.
        const geometry::Point position{origin.x + coordinateOf(*record, "x"), origin.y + coordinateOf(*record, "y")};
        if (hasKey(*record, key)) return position;
        const bj::array* children = childrenOf(*record);
        if (!children) continue;
        if (auto found = worldOriginOf(*children, key, position)) return found;
    }
    return std::nullopt;
}

}  // namespace quorvel::bundle
