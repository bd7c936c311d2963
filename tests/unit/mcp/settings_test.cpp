/*
 * Pins down how readSettings fills its result from three sources: built-in defaults, environment
 * variables over them, and command-line options over both. The environment arrives through a
 * lookup callback, and the read helper backs that callback with a map, so no test depends on the
 * variables of the process it runs in. The last test holds the help text to its layout.
 */
#include "quorvel_mcp/settings.hpp"

#include <gtest/gtest.h>

#include <map>

using quorvel::mcp::readSettings;
using quorvel::mcp::Settings;

namespace {

// The lookup borrows env, so it must not be called after read returns. nullopt means an unset
// variable, which the settings tell apart from one set to an empty string.
Settings read(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    return readSettings(args, [&](const char* name) -> std::optional<std::string> {
        const auto found = env.find(name);
        if (found == env.end()) return std::nullopt;
        return found->second;
    });
}

}  // namespace

TEST(Settings, DefaultsWithoutArgumentsOrEnvironment) {
    const Settings s = read({});
    EXPECT_EQ(s.baseUrl, "http://127.0.0.1:10002");
    EXPECT_FALSE(s.workspaceToken);
    EXPECT_FALSE(s.appToken);
    EXPECT_FALSE(s.appTokenFile);
    EXPECT_FALSE(s.help);
    EXPECT_FALSE(s.login);
}

TEST(Settings, EnvironmentCountsEvenWhenEmpty) {
    const Settings s = read({}, {{"QUORVEL_URL", ""}, {"QUORVEL_TOKEN", ""}, {"QUORVEL_APP_TOKEN_FILE", "/t"}});
    EXPECT_EQ(s.baseUrl, "");
    ASSERT_TRUE(s.workspaceToken);
    EXPECT_EQ(*s.workspaceToken, "");
    EXPECT_EQ(s.appTokenFile.value_or("-"), "/t");
}

TEST(Settings, ScanTable) {
    struct Case {
        std::vector<std::string> args;
        std::string url;
        std::optional<std::string> token;
        std::optional<std::string> appToken;
        std::optional<std::string> file;
    };
    const std::map<std::string, std::string> env{{"QUORVEL_URL", "http://env:1"}};
    const std::vector<Case> cases{
        {{"--url", "http://a:2"}, "http://a:2", {}, {}, {}},
        {{"--url"}, "http://env:1", {}, {}, {}},
        // A matching option moves onto its value, which the next test of the same step sees.
        {{"--url", "--token", "abc"}, "--token", "abc", {}, {}},
        {{"--token", "--app-token", "x"}, "http://env:1", "--app-token", "x", {}},
        {{"--app-token-file", "f", "--token"}, "http://env:1", {}, {}, "f"},
        {{"stray", "--token", "t", "--app-token", "a", "--app-token-file", "p"}, "http://env:1", "t", "a", "p"},
    };
    for (const auto& c : cases) {
        const Settings s = read(c.args, env);
        const std::string label = ::testing::PrintToString(c.args);
        EXPECT_EQ(s.baseUrl, c.url) << label;
        EXPECT_EQ(s.workspaceToken, c.token) << label;
        EXPECT_EQ(s.appToken, c.appToken) << label;
        EXPECT_EQ(s.appTokenFile, c.file) << label;
    }
}

TEST(Settings, FlagsStandAnywhere) {
    const Settings s = read({"--url", "x", "--login", "--help"});
    EXPECT_TRUE(s.help);
    EXPECT_TRUE(s.login);
    EXPECT_EQ(s.baseUrl, "x");
}

TEST(Settings, HelpTextDescriptionsStartInColumn30) {
    const std::string& text = quorvel::mcp::helpText();
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text after the last newline is not pushed, so start reaching text.size() below proves that
    // the help ends with a newline.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(start, text.size());
    EXPECT_EQ(lines[0], "QUORVEL MCP");
    EXPECT_EQ(lines[5], "Environment: QUORVEL_URL, QUORVEL_APP_TOKEN_FILE, QUORVEL_TOKEN.");
    for (std::size_t i = 1; i <= 4; ++i) {
        // Searching from index 2 steps over a two-space indent and finds the gap after the option;
        // index 29 is column 30 counted from one.
        const std::size_t gap = lines[i].find("  ", 2);
        EXPECT_EQ(lines[i].find_first_not_of(' ', gap), 29u) << lines[i];
    }
}
