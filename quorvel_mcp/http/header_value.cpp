/*
 * Reads a header value that may be wrapped as base64 between a fixed prefix and suffix, and gives
 * any other value back unchanged.
 */
#include "quorvel_mcp/http/header_value.hpp"

namespace quorvel::mcp::http {
namespace {

constexpr std::string_view kPrefix = "=?base64?";
constexpr std::string_view kSuffix = "?=";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::optional<std::string> decodedBase64(std::string_view text) {
    while (text.ends_with('=')) text.remove_suffix(1);
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const int value = sextet(c);
        if (value < 0) return std::nullopt;
        // Only the low count bits matter, so older ones may shift out. "TQ" gives 19 and 16, bits
        // 1232 and count 12; 1232 >> 4 is 77, 'M', and the last 4 bits are dropped.
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> mirroredHeaderValue(std::string_view header) {
    // The length test keeps prefix and suffix from sharing a '?': "=?base64?=" has 10 characters,
    // not the 11 needed, and is returned as it stands.
    if (!header.starts_with(kPrefix) || !header.ends_with(kSuffix) || header.size() < kPrefix.size() + kSuffix.size())
        return std::string(header);
    return decodedBase64(header.substr(kPrefix.size(), header.size() - kPrefix.size() - kSuffix.size()));
}

}  // namespace quorvel::mcp::http
