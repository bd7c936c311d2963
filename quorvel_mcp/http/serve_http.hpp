#pragma once

#include "quorvel_mcp/settings.hpp"

namespace quorvel::mcp {

// --http mode: builds the canvas API client and the MCP server and serves
// the MCP endpoint at http://HOST:PORT/mcp until SIGINT or SIGTERM. Refuses
// to start (status 2) on an address it cannot bind, and on an address off
// this machine unless a bearer token is configured. Returns the exit status.
int serveHttp(const Settings& settings);

}  // namespace quorvel::mcp
