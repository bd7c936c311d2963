/*
 * Parses the listen option into host and port, and tells whether a host is a loopback one. No name
 * is resolved: one other than localhost simply counts as not loopback.
 */
#include "quorvel_mcp/http/listen_address.hpp"

#include <boost/asio/ip/address.hpp>

#include <charconv>

namespace quorvel::mcp::http {
namespace {

std::optional<unsigned short> portOf(std::string_view text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A leftover such as the x in "80x" fails stop != end, and the wider unsigned lets 65536 be
    // read and then refused rather than wrap to 0.
    if (text.empty() || error != std::errc() || stop != end || value > 65535) return std::nullopt;
    return static_cast<unsigned short>(value);
}

}  // namespace

std::optional<ListenAddress> parseListenAddress(std::string_view text) {
    std::string_view host = "127.0.0.1";
    std::string_view port = text;
    if (text.starts_with('[')) {
        const auto close = text.find("]:");
        if (close == std::string_view::npos) return std::nullopt;
        // For "[::1]:8080" close is 4, so the host is "::1" and the port text starts at 6.
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.find(':') != std::string_view::npos) return std::nullopt;  // IPv6 needs brackets
    }
    const auto number = portOf(port);
    // ":8080" has a colon but no host and is refused; the default host stands only for a text
    // without a colon.
    if (!number || host.empty()) return std::nullopt;
    return ListenAddress{std::string(host), *number};
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost") return true;
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(host, ec);
    return !ec && address.is_loopback();
}

}  // namespace quorvel::mcp::http
