#pragma once

#include "quorvel_core/bundle/bundle_tree.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <functional>
#include <optional>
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

}  // namespace quorvel::bundle
