#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {

// A node's key as clients form it: the text forms of "namespace" and "id"
// joined by "::". A record without "namespace" gets a key that starts with
// "null::", exactly as the client computes it, so both sides agree on which
// record a key names.
std::string nodeKey(const boost::json::object& record);

// Where a node record sits: its list ("tree" or a parent's "children"), its
// index there and its parent's key ("" at the top level).
struct NodeSlot {
    boost::json::array* list = nullptr;
    std::size_t index = 0;
    std::string parentKey;

    boost::json::object& record() const { return (*list)[index].as_object(); }
};

// The first record in pre-order that satisfies `matches`. Entries that are not
// objects are skipped together with everything below them.
std::optional<NodeSlot> findNode(boost::json::array& tree, const std::function<bool(const boost::json::object&)>& matches);
std::optional<NodeSlot> findNodeByKey(boost::json::array& tree, std::string_view key);

// The keys of a record and of every record below it.
void collectSubtreeKeys(const boost::json::object& record, std::set<std::string>& keys);

}  // namespace quorvel::canvas_dev
