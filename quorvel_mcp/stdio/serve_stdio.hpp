#pragma once

#include "quorvel_mcp/settings.hpp"

namespace quorvel::mcp {

// Server mode: builds the canvas API client and the MCP server, answers the
// JSON-RPC lines of standard input until it ends. Returns the exit status.
int serveStdio(const Settings& settings);

}  // namespace quorvel::mcp
