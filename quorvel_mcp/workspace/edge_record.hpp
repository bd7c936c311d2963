#pragma once

#include <boost/json/object.hpp>

namespace quorvel::mcp {

// The record add_edge creates: from "start" to "end", in the start node's
// namespace, role "data" unless one is given.
boost::json::object newEdgeRecord(const boost::json::object& arguments);

}  // namespace quorvel::mcp
