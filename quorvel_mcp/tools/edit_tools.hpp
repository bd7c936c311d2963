#pragma once

#include "quorvel_mcp/tools/tool_registry.hpp"

namespace quorvel::mcp::edit_tools {

// Each edit fetches the workspace, checks the change against it and sends the
// change as one patch; run_hook only calls the flow's webhook.

// A card or a shape, at the top level or under a group or card; yields its key.
boost::asio::awaitable<std::string> addNode(ToolContext& context, const boost::json::object& arguments);
// Values merged, name, text, size and position changed; yields "ок: " + key.
boost::asio::awaitable<std::string> updateNode(ToolContext& context, const boost::json::object& arguments);
// A node with everything below it and its edges; yields "удалён " + key.
boost::asio::awaitable<std::string> deleteNode(ToolContext& context, const boost::json::object& arguments);
// An edge between two nodes of the tree; yields its key.
boost::asio::awaitable<std::string> addEdge(ToolContext& context, const boost::json::object& arguments);
// The hook's answer as compact JSON.
boost::asio::awaitable<std::string> runHook(ToolContext& context, const boost::json::object& arguments);

}  // namespace quorvel::mcp::edit_tools
