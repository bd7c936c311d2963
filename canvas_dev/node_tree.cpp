/*
 * Finds records in a tree of nested JSON objects and reports where they sit, so that a caller can
 * change the tree in place. The searches all run through findIn. A slot points into the tree's own
 * array, so it holds only until that array or one above it is changed.
 */
#include "canvas_dev/node_tree.hpp"

#include "quorvel_core/json/text_form.hpp"

namespace quorvel::canvas_dev {
namespace {

boost::json::array* childrenOf(boost::json::object& record) {
    auto* children = record.if_contains("children");
    return children ? children->if_array() : nullptr;
}

const boost::json::array* childrenOf(const boost::json::object& record) {
    const auto* children = record.if_contains("children");
    return children ? children->if_array() : nullptr;
}

// `parentKey` belongs to the record that owns `list`. The first child of a record with key "a::1"
// is thus found at index 0 with parent key "a::1".
std::optional<NodeSlot> findIn(boost::json::array& list, const std::string& parentKey,
                               const std::function<bool(const boost::json::object&)>& matches) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        auto* record = list[index].if_object();
        if (!record) continue;
        if (matches(*record)) return NodeSlot{&list, index, parentKey};
        auto* children = childrenOf(*record);
        if (!children) continue;
        if (auto found = findIn(*children, nodeKey(*record), matches)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::string nodeKey(const boost::json::object& record) {
    return json::textFormOf(record, "namespace") + "::" + json::textFormOf(record, "id");
}

std::optional<NodeSlot> findNode(boost::json::array& tree, const std::function<bool(const boost::json::object&)>& matches) {
    return findIn(tree, "", matches);
}

std::optional<NodeSlot> findNodeByKey(boost::json::array& tree, std::string_view key) {
    return findNode(tree, [key](const boost::json::object& record) { return nodeKey(record) == key; });
}

// Adds to `keys` without clearing it, so one set can gather several subtrees. Records with equal
// keys leave one entry.
void collectSubtreeKeys(const boost::json::object& record, std::set<std::string>& keys) {
    keys.insert(nodeKey(record));
    const auto* children = childrenOf(record);
    if (!children) return;
    for (const auto& child : *children) {
        if (child.is_object()) collectSubtreeKeys(child.get_object(), keys);
    }
}

}  // namespace quorvel::canvas_dev
