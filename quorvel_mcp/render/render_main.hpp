#pragma once

namespace quorvel::mcp::render {

// The whole quorvel_render program. Returns the exit status: 0 when the
// output is written, 2 with one line on standard error and nothing written
// otherwise.
int runRender(int argc, char** argv);

}  // namespace quorvel::mcp::render
