#pragma once

#include <boost/json/object.hpp>

#include <string_view>

namespace quorvel::mcp {

// How a host may present a tool and what it may assume of its effects.
// Every tool only touches the canvas server, so none reaches an open world.
struct ToolHints {
    const char* title;
    bool readOnly;
    bool destructive;  // read by hosts only when the tool is not read-only
    bool idempotent;   // likewise
};

// The hints of a tool of the catalog; throws std::out_of_range for a name
// the catalog does not hold.
const ToolHints& toolHints(std::string_view tool);

// The "annotations" object of a tool: its title and the four hints.
boost::json::object toolAnnotations(const ToolHints& hints);

}  // namespace quorvel::mcp
