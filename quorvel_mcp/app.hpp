#pragma once

namespace quorvel::mcp {

// The whole program: help, device login or serving MCP over standard
// input and output. Returns the exit status.
int runMain(int argc, char** argv);

}  // namespace quorvel::mcp
