#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::mcp::http {

// The parts of an HTTP request that decide whether it reaches the server.
struct RequestHead {
    std::string_view method;
    std::string_view target;
    std::string_view host;
    std::optional<std::string_view> origin;
    std::optional<std::string_view> authorization;
    std::string_view contentType;
    std::string_view accept;
};

// Whom the endpoint serves: the host it is bound to and, when configured,
// the bearer token every request must carry.
struct GuardPolicy {
    std::string bindHost;
    std::optional<std::string> token;
};

// Why a request is turned away before it is read further: its HTTP status
// and a one-line reason.
struct Refusal {
    int status;
    std::string reason;
};

// The path of the MCP endpoint.
inline constexpr std::string_view kEndpointPath = "/mcp";

// Checks in this order: the path (404); Host and Origin, which must name
// this machine or the bound host, against DNS rebinding (403); the bearer
// token when one is configured (401); the method (405); for POST a JSON
// body (415) and an Accept of both JSON and an event stream (406), for GET
// an Accept of an event stream (406). None when the request may go on.
std::optional<Refusal> refusalOf(const RequestHead& head, const GuardPolicy& policy);

// Compares two secrets in a time that depends only on their lengths.
bool sameSecret(std::string_view given, std::string_view expected);

}  // namespace quorvel::mcp::http
