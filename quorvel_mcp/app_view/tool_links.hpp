#pragma once

#include <boost/json/object.hpp>

#include <string_view>

namespace quorvel::mcp::app_view {

// How a tool meets the canvas view in hosts that show MCP Apps: the view
// that shows its results, and whether only that view calls it (a tool the
// model never sees). Kept by tool name, like the tools' titles and hints.
struct AppLink {
    std::string_view viewUri;  // empty: the tool has no view
    bool appOnly = false;
};

// The link of the tool of that name; a tool without one gets an empty link.
const AppLink& appLinkOf(std::string_view tool);

// Adds a tool's link to its tools/list entry, as
// "_meta": {"ui": {"resourceUri", "visibility"}}: the view's URI when the
// tool has one, and "visibility": ["app"] for a tool only the view calls.
// A tool without either gets nothing.
void addAppMeta(boost::json::object& entry, const AppLink& link);

}  // namespace quorvel::mcp::app_view
