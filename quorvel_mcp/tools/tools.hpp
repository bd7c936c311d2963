#pragma once

#include "quorvel_core/bundle_text/scene_selection.hpp"
#include "quorvel_mcp/tool.hpp"

#include <string>

// One function per tool, each in the file of the same name, returning the
// tool's entry of the tool table; and the reads that resources and prompts
// share with the read tools.
namespace quorvel::mcp::tools {

McpTool listWorkspaces();
McpTool getScene();
McpTool getNode();
McpTool nodeText();
McpTool types();
McpTool addNode();
McpTool updateNode();
McpTool deleteNode();
McpTool addEdge();
McpTool runHook();
McpTool codeSchema();
McpTool viewScene();
McpTool getPicture();

// The scene text of a workspace (get_scene), in its pieces.
boost::asio::awaitable<ToolText> sceneText(ToolContext& context, const std::string& ws,
                                           bundle_text::SceneSelection selection);
// One node record with its subtree, secrets hidden, as indented JSON (get_node).
boost::asio::awaitable<std::string> nodeRecordText(ToolContext& context, const std::string& ws,
                                                   const std::string& key);
// The text of one node, or of its value `field` when that is not empty (node_text).
boost::asio::awaitable<std::string> nodeOwnText(ToolContext& context, const std::string& ws, const std::string& key,
                                                const std::string& field);

}  // namespace quorvel::mcp::tools
