#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::mcp::http {

// Where --http listens: a host (an IPv6 literal without its brackets) and a
// port; 127.0.0.1 when the option names only the port.
struct ListenAddress {
    std::string host;
    unsigned short port = 0;
};

// "[HOST:]PORT", IPv6 literals in brackets ("[::1]:8080"); none for a text
// that is not of that form or a port outside 0..65535.
std::optional<ListenAddress> parseListenAddress(std::string_view text);

// Whether a host name or literal stays on this machine: localhost, the
// 127.0.0.0/8 addresses and ::1.
bool isLoopbackHost(std::string_view host);

}  // namespace quorvel::mcp::http
