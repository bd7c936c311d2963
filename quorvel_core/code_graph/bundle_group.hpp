#pragma once

#include <boost/json/object.hpp>

#include <stdexcept>
#include <string_view>

namespace quorvel::code_graph {

// Two records of a bundle to be wrapped would get one key.
class DuplicateRecordKey : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Gives a generated bundle a namespace of its own and wraps its whole tree
// into one framed, titled group "<namespace>::parse", keeping every record
// at its world position.
//
// Every node record of the tree (records that are not objects are dropped,
// with what is below them) is copied into `targetNamespace`, ids unchanged.
// Edges move into the namespace too; an end that named a record of the tree
// names the record's new key, any other end is left as it was. The group
// lies 14 to the left of the top-level records' bounding box and 34 (its
// title band) above it, is at least 120 wide and 80 high, and holds the
// top-level records, moved so that their world positions stay; the group's
// geometry and the moved positions are written as real numbers.
//
// No two records, node or edge, may end up with one key (the group's own
// "<namespace>::parse" included): a bundle that would is refused with
// DuplicateRecordKey, since writing it would corrupt the workspace.
//
// Returns the bundle with its other keys as they were, "tree" = [the group]
// and "edges" = the re-keyed edges. The bundle is taken by value: a caller
// that keeps its own passes a copy, one that is done with it moves it in and
// saves copying every record. What is made new is made in the bundle's
// storage, so that no record is copied from one storage into another.
boost::json::object wrapBundleInGroup(boost::json::object bundle, std::string_view targetNamespace,
                                      std::string_view title);

}  // namespace quorvel::code_graph
