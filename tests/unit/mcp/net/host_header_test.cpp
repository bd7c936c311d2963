/*
 * Checks how a parsed URL becomes an origin and then a Host header value, and that the origin
 * keeps an IPv6 address in the bare form needed for connecting.
 */
#include "quorvel_mcp/net/connection.hpp"

#include <boost/url/parse.hpp>

#include <gtest/gtest.h>

namespace {

TEST(HostHeader, NamesThePortOnlyWhenItIsNotTheDefaultAndBracketsIpv6) {
    struct Case {
        const char* url;
        bool tls;
        const char* header;
    };
    // The default port depends on the tls flag: 80 is dropped for a plain connection, while 8443
    // stays under TLS.
    const Case cases[] = {
        {"http://example.org", false, "example.org"},
        {"http://example.org:80/api", false, "example.org"},
        {"https://example.org:8443", true, "example.org:8443"},
        {"http://127.0.0.1:10002", false, "127.0.0.1:10002"},
        {"http://[::1]:10002", false, "[::1]:10002"},
        {"https://[2001:db8::7]", true, "[2001:db8::7]"},
    };
    for (const Case& c : cases) {
        const auto url = boost::urls::parse_uri(c.url).value();
        const quorvel::net::Origin origin = quorvel::net::detail::originOfUrl(url, c.tls);
        EXPECT_EQ(quorvel::net::detail::hostHeader(origin), c.header) << c.url;
    }
}

// The brackets belong to URL and header syntax, so originOfUrl removes them and hostHeader has to
// put them back.
TEST(HostHeader, ConnectsToTheBareIpv6Address) {
    const auto url = boost::urls::parse_uri("http://[::1]:10002/ws").value();
    const quorvel::net::Origin origin = quorvel::net::detail::originOfUrl(url, false);
    EXPECT_EQ(origin.host, "::1");
    EXPECT_EQ(origin.port, "10002");
}

}  // namespace
