/*
 * Decides from the head of an HTTP request alone whether the request may go on. refusalOf() runs
 * the checks one after another, and the first that fails sets the status and ends the run; nullopt
 * means that none failed. The helpers bring both sides of a comparison into one form first: a host
 * loses its port and brackets, and names and media types lose their letter case. No state is kept
 * between requests.
 */
#include "quorvel_mcp/http/request_guard.hpp"

#include "quorvel_mcp/http/listen_address.hpp"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <cctype>

namespace quorvel::mcp::http {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The host of a Host header value: "name", "name:port", "[v6]" or "[v6]:port".
std::string_view hostOfAuthority(std::string_view authority) {
    // "[::1]:8080" gives "::1" and "localhost:8080" gives "localhost". An unclosed bracket gives
    // an empty host, which allowedHost() refuses.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return close == std::string_view::npos ? std::string_view() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool allowedHost(std::string_view host, const GuardPolicy& policy) {
    const std::string name = lowered(host);
    return !name.empty() && (isLoopbackHost(name) || name == lowered(policy.bindHost));
}

bool allowedOrigin(std::string_view origin, const GuardPolicy& policy) {
    const auto url = boost::urls::parse_absolute_uri(origin);
    // An Origin of "null" has no scheme, so it does not parse as an absolute URI and is refused
    // here.
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return false;
    std::string host = url->host_address();
    return allowedHost(host, policy);
}

bool accepts(std::string_view accept, std::string_view type) {
    return lowered(accept).find(type) != std::string::npos || accept.find("*/*") != std::string_view::npos;
}

std::string_view pathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::optional<Refusal> refusalOfBody(const RequestHead& head) {
    if (head.method == "POST") {
        // Matched as a prefix, so that parameters such as "; charset=utf-8" may follow the type.
        if (!lowered(head.contentType).starts_with("application/json"))
            return Refusal{415, "the body must be application/json"};
        if (!accepts(head.accept, "application/json") || !accepts(head.accept, "text/event-stream"))
            return Refusal{406, "Accept must list application/json and text/event-stream"};
    }
    if (head.method == "GET" && !accepts(head.accept, "text/event-stream"))
        return Refusal{406, "Accept must list text/event-stream"};
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> refusalOf(const RequestHead& head, const GuardPolicy& policy) {
    if (pathOf(head.target) != kEndpointPath) return Refusal{404, "not found"};
    if (!allowedHost(hostOfAuthority(head.host), policy)) return Refusal{403, "host not allowed"};
    // A request without an Origin passes this step, since clients other than browsers seldom send
    // one; the Host check above has no such exception.
    if (head.origin && !allowedOrigin(*head.origin, policy)) return Refusal{403, "origin not allowed"};
    if (policy.token) {
        constexpr std::string_view scheme = "Bearer ";
        const std::string_view given = head.authorization.value_or("");
        // The scheme matches in any letter case. The value must be longer than the seven
        // characters of the scheme, so an empty token is refused before the comparison.
        const bool bearer = given.size() > scheme.size() && lowered(given.substr(0, scheme.size())) == "bearer ";
        if (!bearer || !sameSecret(given.substr(scheme.size()), *policy.token))
            return Refusal{401, "a bearer token is required"};
    }
    if (head.method != "POST" && head.method != "GET" && head.method != "DELETE")
        return Refusal{405, "method not allowed"};
    return refusalOfBody(head);
}

bool sameSecret(std::string_view given, std::string_view expected) {
    // Every byte of the expected secret is looked at whatever the given one
    // holds, so the time tells nothing of where they differ.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const unsigned char mine = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        // Bits are added and never cleared, so a length mismatch noted at the start still counts
        // when all the compared bytes agree.
        difference |= static_cast<unsigned char>(mine ^ static_cast<unsigned char>(expected[i]));
    }
    return difference == 0;
}

}  // namespace quorvel::mcp::http
