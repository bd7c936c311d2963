#include "quorvel_mcp/resource_uri.hpp"

#include "quorvel_core/text/utf8.hpp"

#include <boost/url/parse.hpp>

#include <cctype>
#include <utility>

namespace quorvel::mcp {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Characters a registered-name host holds as they are: unreserved and sub-delims.
bool isHostSafe(unsigned char c) {
    if (c < 0x80 && std::isalnum(c)) return true;
    return std::string_view("-._~!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::optional<ResourceUri> parseResourceUri(std::string_view uri) {
    auto parsed = boost::urls::parse_uri(uri);
    if (!parsed) return std::nullopt;
    const auto& url = *parsed;
    if (url.scheme_id() != boost::urls::scheme::unknown) return std::nullopt;
    std::string scheme(url.scheme());
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "quorvel") return std::nullopt;
    ResourceUri out;
    out.ws = url.host();
    // Percent-decoding can make any bytes; names and keys are UTF-8 text, and
    // whatever is echoed back in an answer has to stay valid JSON.
    if (out.ws.empty() || !text::isValidUtf8(out.ws)) return std::nullopt;
    for (std::string segment : url.segments()) {
        if (!text::isValidUtf8(segment)) return std::nullopt;
        if (!segment.empty()) out.segments.push_back(std::move(segment));
    }
    return out;
}

std::string workspaceUri(std::string_view ws) {
    std::string out = "quorvel://";
    for (const char ch : ws) {
        const auto c = static_cast<unsigned char>(ch);
        if (isHostSafe(c)) {
            out += ch;
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

}  // namespace quorvel::mcp
