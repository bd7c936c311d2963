#pragma once

#include "quorvel_core/geometry/point.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::bundle {

// Walks over the node tree of a workspace bundle: "tree" holds the top-level
// node records, each record's "children" its child records. Entries that are
// not objects are skipped together with everything below them. Records are
// returned as the very objects inside the bundle, so edits land in it.

// The record's "namespace" and "id" in their text forms joined by "::"; a
// record without "namespace" has a key starting with "null::".
std::string nodeKey(const boost::json::object& record);
// Whether nodeKey(record) is `key`, without building it where it can.
bool hasKey(const boost::json::object& record, std::string_view key);

// The list under the key, taken out of the bundle (or record); empty when
// absent or not a list.
boost::json::array takeList(boost::json::object& bundle, std::string_view key);

// The bundle's "tree" when it is a list, else none (an absent tree is empty).
const boost::json::array* treeOf(const boost::json::object& bundle);
boost::json::array* treeOf(boost::json::object& bundle);

// A record's "children" when it is a list, else none.
const boost::json::array* childrenOf(const boost::json::object& record);
boost::json::array* childrenOf(boost::json::object& record);

struct FlatEntry {
    const boost::json::object* node;
    std::optional<std::string> parentKey;  // none for a top-level node
};

// Every record in pre-order: each node before its descendants, siblings in order.
std::vector<FlatEntry> flattenTree(const boost::json::array& list,
                                   const std::optional<std::string>& parentKey = std::nullopt);

// The first record in pre-order with the key, or none.
const boost::json::object* findNode(const boost::json::object& bundle, std::string_view key);
boost::json::object* findNode(boost::json::object& bundle, std::string_view key);

// The key of the first matching record's parent; empty for a top-level node
// or when nothing matches.
std::string parentKeyOf(const boost::json::object& bundle, std::string_view key);

// Removes the first record with the key in depth-first order, with its
// subtree. True when something was removed.
bool removeNode(boost::json::array& list, std::string_view key);

// Where a record sits: its list ("tree" or a parent's "children"), its index
// there and its parent's key ("" at the top level).
struct NodeSlot {
    boost::json::array* list = nullptr;
    std::size_t index = 0;
    std::string parentKey;

    boost::json::object& record() const { return (*list)[index].as_object(); }
};

// The slot of the first record in pre-order with the key, or none.
std::optional<NodeSlot> findSlot(boost::json::array& tree, std::string_view key);

// The keys of a record and of every record below it.
void collectSubtreeKeys(const boost::json::object& record, std::set<std::string>& keys);

// A record's "x" or "y" as a number; absent or not a number counts as 0.
double coordinateOf(const boost::json::object& record, std::string_view axis);

// The world position of the first record with the key (also the origin of
// its children's coordinates), or none.
std::optional<geometry::Point> worldOriginOf(const boost::json::array& list, std::string_view key, geometry::Point origin = {});

}  // namespace quorvel::bundle
