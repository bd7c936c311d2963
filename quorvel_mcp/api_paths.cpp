#include "quorvel_mcp/api_paths.hpp"

#include <cctype>

namespace quorvel::mcp {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool isAlnum(unsigned char c) { return c < 0x80 && std::isalnum(c); }

bool isUnreserved(unsigned char c) { return isAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~'; }

bool isComponentSafe(unsigned char c) {
    return isAlnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' ||
           c == '(' || c == ')';
}

void appendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

template <typename IsSafe>
std::string encodeWith(std::string_view text, IsSafe isSafe) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isSafe(c))
            out += ch;
        else
            appendEscaped(out, c);
    }
    return out;
}

// A segment of only "." or ".." would be taken as a dot segment and climb
// the path; encoded dots are one literal segment.
std::string withoutDotSegment(std::string encoded) {
    if (encoded == ".") return "%2E";
    if (encoded == "..") return "%2E%2E";
    return encoded;
}

}  // namespace

std::string encodePathSegment(std::string_view text) { return withoutDotSegment(encodeWith(text, isUnreserved)); }

std::string encodeComponent(std::string_view text) { return encodeWith(text, isComponentSafe); }

std::string encodeQueryComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ')
            out += '+';
        else if (isUnreserved(c))
            out += ch;
        else
            appendEscaped(out, c);
    }
    return out;
}

namespace api_paths {

std::string workspaceList() { return "/workspaces?details=1"; }

std::string workspace(std::string_view ws) { return "/workspaces/" + encodePathSegment(ws); }

std::string patch(std::string_view ws) { return workspace(ws) + "/patch"; }

std::string hook(std::string_view ws, std::string_view id, std::string_view token) {
    return workspace(ws) + "/hook/" + encodePathSegment(id) + "?token=" + encodeQueryComponent(token);
}

std::string outline(std::string_view ws, std::string_view agent, std::string_view mount, std::string_view path,
                    std::string_view lang) {
    return workspace(ws) + "/agent/" + withoutDotSegment(encodeComponent(agent)) + "/outline?mount=" + encodeComponent(mount) +
           "&path=" + encodeComponent(path) + "&lang=" + encodeComponent(lang);
}

std::string wsToken() { return "/auth/ws-token"; }

}  // namespace api_paths
}  // namespace quorvel::mcp
