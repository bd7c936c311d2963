#pragma once

#include <boost/json/object.hpp>

namespace quorvel::bundle {

// Removes from the bundle's "edges" every edge whose "start" or "end" names
// no node of the tree. One pass over the nodes builds the set of keys, one
// pass over the edges filters, so large workspaces stay cheap.
void dropDanglingEdges(boost::json::object& bundle);

}  // namespace quorvel::bundle
