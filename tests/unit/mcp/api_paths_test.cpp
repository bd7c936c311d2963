/*
 * Checks that the path builders percent-encode names so that a workspace, hook or agent name can't
 * change the shape of the request target. Workspace paths are also parsed back into segments,
 * still encoded, to show that the name fills exactly one of them. The last test pins the two
 * alphabets, one for components and one for form-style query values.
 */
#include "quorvel_mcp/api_paths.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <gtest/gtest.h>

using namespace quorvel::mcp;

namespace {

// The segments of a request target as a server reads them. Targets are sent
// as built: reference resolution of this Boost.URL version would decode
// "%2F" and split the name.
std::vector<std::string> targetSegments(const std::string& target) {
    auto parsed = boost::urls::parse_origin_form(target);
    EXPECT_TRUE(parsed.has_value()) << target;
    std::vector<std::string> segments;
    for (auto s : parsed->encoded_segments()) segments.push_back(std::string(s.data(), s.size()));
    return segments;
}

}  // namespace

TEST(ApiPaths, WorkspaceNamesStayInOneSegment) {
    struct Case {
        std::string ws;
        std::string encoded;
    };
    // A bare "." or ".." is a dot segment that URL normalisation would remove, so its dots are
    // encoded, while "..." is an ordinary name and stays. Letters outside ASCII are encoded byte
    // by byte from their UTF-8 form.
    const std::vector<Case> cases{
        {"demo", "demo"},
        {"a/b", "a%2Fb"},
        {"what?x=1", "what%3Fx%3D1"},
        {"tag#1", "tag%231"},
        {"100%", "100%25"},
        {"my ws", "my%20ws"},
        {"Проект", "%D0%9F%D1%80%D0%BE%D0%B5%D0%BA%D1%82"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"...", "..."},
    };
    for (const auto& c : cases) {
        const std::string path = api_paths::workspace(c.ws);
        EXPECT_EQ(path, "/workspaces/" + c.encoded) << c.ws;
        const auto segments = targetSegments(path + "/patch");
        // A raw slash in "a/b" would make four segments here. The count is asserted because the
        // next lines index into the list.
        ASSERT_EQ(segments.size(), 3u) << c.ws;
        EXPECT_EQ(segments[1], c.encoded) << c.ws;
        EXPECT_EQ(segments[2], "patch") << c.ws;
    }
}

TEST(ApiPaths, EndpointTable) {
    EXPECT_EQ(api_paths::workspaceList(), "/workspaces?details=1");
    EXPECT_EQ(api_paths::wsToken(), "/auth/ws-token");
    // A space becomes %20 in the path but "+" in the token, so a literal plus there has to become
    // %2B.
    EXPECT_EQ(api_paths::hook("w", "start 1", "a b+c/é"), "/workspaces/w/hook/start%201?token=a+b%2Bc%2F%C3%A9");
    EXPECT_EQ(api_paths::outline("w", "bot", "proj x", "lib/src", "dart"),
              "/workspaces/w/agent/bot/outline?mount=proj%20x&path=lib%2Fsrc&lang=dart");
    // An empty path keeps its "path=" parameter instead of being left out.
    EXPECT_EQ(api_paths::outline("w", "..", "m", "", "d"), "/workspaces/w/agent/%2E%2E/outline?mount=m&path=&lang=d");
}

TEST(ApiPaths, ComponentAndQueryAlphabets) {
    EXPECT_EQ(encodeComponent("a-_.!~*'()b c&="), "a-_.!~*'()b%20c%26%3D");
    EXPECT_EQ(encodeQueryComponent("a-_.~!*' "), "a-_.~%21%2A%27+");
}
