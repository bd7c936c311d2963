#pragma once

#include <string_view>

namespace quorvel::mcp {

// Writes one line to standard error without ever blocking: hosts may pipe
// standard error and never read it, so a line that does not fit into the
// pipe right now is dropped.
void logLine(std::string_view line);

}  // namespace quorvel::mcp
