#pragma once

#include "quorvel_mcp/protocol/revision.hpp"
#include "quorvel_mcp/quorvel_api.hpp"
#include "quorvel_mcp/tool_text.hpp"
#include "quorvel_mcp/workspace/bundle_access.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>

#include <string>

namespace quorvel::mcp {

// What a tool works with: the canvas API and whole-bundle access.
struct ToolContext {
    QuorvelApi& api;
    BundleAccess& bundles;
};

// Runs one tool: reads its arguments, yields the text the assistant reads,
// and fails with McpError for expected failures.
using ToolHandler = boost::asio::awaitable<ToolText> (*)(ToolContext& context, const boost::json::object& arguments);

// One tool as tools/list offers it, together with the code that runs it, so
// that the list and the implementation cannot drift apart.
struct McpTool {
    std::string name;
    std::string description;
    boost::json::object inputSchema;
    ToolHandler handler;

    // The entry of tools/list: name, description, inputSchema; a title and
    // annotations for the revisions that know them; the view link in "_meta"
    // for a client that shows views (`appView`).
    boost::json::object toJson(const RevisionFeatures& features, bool appView = false) const;
    // Whether a client that does (or does not) show views is offered the
    // tool: a tool only the canvas view calls is not offered to others.
    bool offeredTo(bool appView) const;
};

}  // namespace quorvel::mcp
