#pragma once

#include "quorvel_mcp/tools/tool_registry.hpp"

namespace quorvel::mcp::read_tools {

// The workspaces the canvas API lists, one per line.
boost::asio::awaitable<std::string> listWorkspaces(ToolContext& context, const boost::json::object& arguments);
// The scene text of a workspace, optionally filtered by type id and query.
boost::asio::awaitable<std::string> getScene(ToolContext& context, const boost::json::object& arguments);
// One node record with its subtree, secrets hidden, as indented JSON.
boost::asio::awaitable<std::string> getNode(ToolContext& context, const boost::json::object& arguments);
// The text of one node, or of one of its values.
boost::asio::awaitable<std::string> nodeText(ToolContext& context, const boost::json::object& arguments);
// The node types a workspace knows: the built-in ones and its own.
boost::asio::awaitable<std::string> nodeTypes(ToolContext& context, const boost::json::object& arguments);

}  // namespace quorvel::mcp::read_tools
