#pragma once

#include <exception>
#include <string>

namespace quorvel::mcp {

// One line describing a failure as the assistant reads it: an McpError's
// message unchanged, "Bad state: " + message for a token failure, and the
// description of anything else with line breaks folded into spaces.
std::string failureText(const std::exception_ptr& failure);

}  // namespace quorvel::mcp
