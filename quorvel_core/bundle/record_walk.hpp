#pragma once

#include "quorvel_core/bundle/bundle_tree.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::bundle {

// A node record met on the walk, with what its scene line needs of its parent.
struct WalkedRecord {
    const boost::json::object& record;
    std::optional<std::string_view> parentKey;   // none for a top-level node
    std::optional<geometry::Point> parentOrigin;  // none for a top-level node
};

// Visits the node records of a bundle's tree in the pre-order of flattenTree
// until `visit` returns false. A parent's origin is the world position of the
// first record in pre-order with the parent's key, as worldOriginOf answers
// (it differs from the actual parent only when keys repeat). The origins are
// gathered during the same walk, because asking worldOriginOf once per node
// is quadratic on large scenes.
void walkRecords(const boost::json::array& tree, const std::function<bool(const WalkedRecord&)>& visit);

// What the children of a record met on a pre-order walk see of it.
struct ParentOfChildren {
    std::string key;               // the record's key
    geometry::Point firstOrigin;   // the world position of the first record met with that key
    geometry::Point position;      // the record's own world position, the origin of its children's coordinates
};

// The world positions of the records met so far on a pre-order walk, first
// record per key: the parent origin of walkRecords, for a walk that reads
// records one by one instead of from a tree.
class FirstOrigins {
public:
    // Notes a record whose parent's own world position is `parentPosition`
    // ((0, 0) at the top level) and gives what its children see of it.
    ParentOfChildren meet(const boost::json::object& record, geometry::Point parentPosition);

private:
    boost::unordered_flat_map<std::string, geometry::Point> origins_;
};

}  // namespace quorvel::bundle
