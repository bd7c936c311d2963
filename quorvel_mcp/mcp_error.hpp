#pragma once

#include <stdexcept>
#include <string>

namespace quorvel::mcp {

// An expected failure whose message is meant for the assistant as it is.
class McpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The token source could not obtain a workspace token; shown with the
// "Bad state: " prefix.
class StateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quorvel::mcp
