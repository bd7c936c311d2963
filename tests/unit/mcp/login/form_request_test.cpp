// The form POST of the device login, as it goes on the wire.
#include "quorvel_mcp/login/form_post.hpp"

#include <gtest/gtest.h>

namespace {

using quorvel::mcp::formRequest;

// Content-type has to be the sole header in the list and its value must carry no charset
// parameter. The body shows a space sent as "+".
TEST(LoginFormRequest, PostsAnUrlEncodedFormWithoutCharset) {
    const auto request = formRequest("/app/device", {{"device_name", "QUORVEL MCP"}});
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/app/device");
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0].first, "content-type");
    EXPECT_EQ(request.headers[0].second, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "device_name=QUORVEL+MCP");
}

TEST(LoginFormRequest, EncodesEveryNameAndValueAsAQueryComponent) {
    struct Case {
        quorvel::mcp::FormFields fields;
        std::string body;
    };
    // Letters, digits and "-_.~" stay as they are, a space becomes "+", and a real plus becomes
    // %2B so that the two remain distinct. An empty value keeps its "=", and no fields give an
    // empty body. Text beyond ASCII is escaped byte by byte: the two UTF-8 bytes C3 A9 become
    // %C3%A9.
    const Case cases[] = {
        {{}, ""},
        {{{"device_code", "abc-_.~XYZ09"}}, "device_code=abc-_.~XYZ09"},
        {{{"a b", "x&y=z+1"}, {"c", ""}}, "a+b=x%26y%3Dz%2B1&c="},
        {{{"code", "/?#%!*'()"}}, "code=%2F%3F%23%25%21%2A%27%28%29"},
        {{{"name", "\xC3\xA9\xE2\x82\xAC"}}, "name=%C3%A9%E2%82%AC"},
    };
    for (const Case& c : cases) EXPECT_EQ(formRequest("/app/token", c.fields).body, c.body);
}

}  // namespace
