#pragma once

#include <boost/json/object.hpp>

namespace quorvel::mcp {

// The record add_node creates from its arguments: a card when "typeId" is a
// non-empty text, else a shape of the type named by "shape". "x" and "y" are
// still world coordinates. Fails with McpError when neither is given.
boost::json::object newNodeRecord(const boost::json::object& arguments);

}  // namespace quorvel::mcp
