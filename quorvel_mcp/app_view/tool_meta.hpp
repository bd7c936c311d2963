#pragma once

#include "quorvel_mcp/tool.hpp"

#include <boost/json/object.hpp>

namespace quorvel::mcp::app_view {

// Adds the tool's link to its view to a tools/list entry, as
// "_meta": {"ui": {"resourceUri", "visibility"}}: the view's URI when the
// tool has one, and "visibility": ["app"] for a tool only the view calls.
// A tool without either gets nothing.
void addAppMeta(boost::json::object& entry, const AppLink& link);

}  // namespace quorvel::mcp::app_view
