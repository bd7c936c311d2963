/*
 * Walks the nested "children" arrays of a bundle to find, list, remove or locate records by their
 * "namespace::id" key. The walks go depth first, look at a record before its children and skip
 * entries that are not objects, so the first match in that order wins when a key occurs twice. The
 * pointers and slots handed out refer to the caller's own tree and hold no copies, so inserting
 * into or erasing from its arrays can make them stale.
 */
#include "quorvel_core/io/bundle_tree.hpp"

#include "quorvel_core/json/text_form.hpp"

namespace quorvel::io {
namespace {

namespace bj = boost::json;

// Appends a record before its descendants, so a reader of the list meets each parent before its
// children. Top-level entries carry the parent key given by the caller.
void flattenInto(const bj::array& list, const std::optional<std::string>& parentKey, std::vector<FlatEntry>& out) {
    for (const auto& entry : list) {
        const bj::object* record = entry.if_object();
        if (!record) continue;
        out.push_back({record, parentKey});
        if (const bj::array* children = childrenOf(*record)) flattenInto(*children, nodeKey(*record), out);
    }
}

// Pre-order search that also yields the parent's key.
const bj::object* findWithParent(const bj::array& list, std::string_view key, const std::string& parentKey,
                                 std::string* foundParent) {
    for (const auto& entry : list) {
        const bj::object* record = entry.if_object();
        if (!record) continue;
        const std::string recordKey = nodeKey(*record);
        if (recordKey == key) {
            // Written only on a match, so the caller's string keeps its earlier content when the
            // key is not found.
            if (foundParent) *foundParent = parentKey;
            return record;
        }
        const bj::array* children = childrenOf(*record);
        if (!children) continue;
        if (const bj::object* found = findWithParent(*children, key, recordKey, foundParent)) return found;
    }
    return nullptr;
}

// Yields the containing array and the index rather than the record, which lets a caller erase or
// insert at that place. The parent key is empty for a top-level record.
std::optional<NodeSlot> findSlotIn(bj::array& list, std::string_view key, const std::string& parentKey) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        bj::object* record = list[index].if_object();
        if (!record) continue;
        std::string recordKey = nodeKey(*record);
        if (recordKey == key) return NodeSlot{&list, index, parentKey};
        bj::array* children = childrenOf(*record);
        if (!children) continue;
        if (auto found = findSlotIn(*children, key, recordKey)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::optional<NodeSlot> findSlot(bj::array& tree, std::string_view key) { return findSlotIn(tree, key, ""); }

// Adds to the set without clearing it, so the keys of several subtrees can be gathered by repeated
// calls.
void collectSubtreeKeys(const bj::object& record, std::set<std::string>& keys) {
    keys.insert(nodeKey(record));
    const bj::array* children = childrenOf(record);
    if (!children) return;
    for (const auto& child : *children) {
        if (const bj::object* object = child.if_object()) collectSubtreeKeys(*object, keys);
    }
}

// Lookups compare this text as a whole. The bundle wrapping code joins its new keys with the same
// "::" by hand, so a change of format has to be made in both places.
std::string nodeKey(const bj::object& record) {
    std::string key = json::textFormOf(record, "namespace");
    key += "::";
    key += json::textFormOf(record, "id");
    return key;
}

const bj::array* treeOf(const bj::object& bundle) {
    const bj::value* tree = bundle.if_contains("tree");
    return tree ? tree->if_array() : nullptr;
}

// as_const selects the const overload; without it the function would call itself without end.
// Casting const away is allowed because the object arrived as non-const.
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
    return tree ? findWithParent(*tree, key, "", nullptr) : nullptr;
}

bj::object* findNode(bj::object& bundle, std::string_view key) {
    return const_cast<bj::object*>(findNode(std::as_const(bundle), key));
}

// A top-level record and a key that is not found both give an empty string, so the result alone
// does not tell them apart.
std::string parentKeyOf(const bj::object& bundle, std::string_view key) {
    const bj::array* tree = treeOf(bundle);
    std::string parent;
    if (tree) findWithParent(*tree, key, "", &parent);
    return parent;
}

bool removeNode(bj::array& list, std::string_view key) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        bj::object* record = list[i].if_object();
        if (!record) continue;
        if (nodeKey(*record) == key) {
            // Erasing shifts the later indexes, which is harmless because the function returns at
            // once. The record's children go with it, and a second record with the same key would
            // stay.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        bj::array* children = childrenOf(*record);
        if (children && removeNode(*children, key)) return true;
    }
    return false;
}

// Boost.JSON stores a number as one of three kinds, and each getter accepts only its own, hence
// the separate branches. A missing field or a value that is not a number counts as 0.
double coordinateOf(const bj::object& record, std::string_view axis) {
    const bj::value* value = record.if_contains(axis);
    if (!value) return 0;
    if (value->is_double()) return value->get_double();
    if (value->is_int64()) return static_cast<double>(value->get_int64());
    if (value->is_uint64()) return static_cast<double>(value->get_uint64());
    return 0;
}

std::optional<WorldPoint> worldOriginOf(const bj::array& list, std::string_view key, WorldPoint origin) {
    for (const auto& entry : list) {
        const bj::object* record = entry.if_object();
        if (!record) continue;
        // Positions are relative to the parent, so they add up on the way down: from origin 0, a
        // group at x 100 with a child at x 20 puts the child at 120.
        const WorldPoint position{origin.x + coordinateOf(*record, "x"), origin.y + coordinateOf(*record, "y")};
        if (nodeKey(*record) == key) return position;
        const bj::array* children = childrenOf(*record);
        if (!children) continue;
        if (auto found = worldOriginOf(*children, key, position)) return found;
    }
    return std::nullopt;
}

}  // namespace quorvel::io
