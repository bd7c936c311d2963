// Start-up through the real binary: help, login mode, settings, standard
// input handling and the end of input.
#include "child_process.hpp"
#include "mcp_session.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace quorvel::test_support;

namespace {

ChildProcess run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra = {}) {
    return ChildProcess(binaryPath("quorvel_mcp"), args, minimalEnvironment(extra));
}

TEST(Startup, HelpPrintsSixLinesAndNothingElse) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"--login", "--url", "x", "--help"}}) {
        ChildProcess child = run(args);
        std::vector<std::string> lines;
        while (auto line = child.readLine()) lines.push_back(*line);
        ASSERT_EQ(child.wait(), 0);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[1], "  --url URL                  Canvas API URL");
        EXPECT_EQ(child.errorText(), "");
    }
}

TEST(Startup, LoginFailureEndsWithStatus2) {
    ChildProcess child = run({"--login", "--url", "not a url"});
    EXPECT_EQ(child.wait(), 2);
    EXPECT_TRUE(child.errorText().starts_with("MCP login failed: ")) << child.errorText();
}

TEST(Startup, UnusableBaseUrlEndsServerModeWithStatus2) {
    for (const char* url : {"::not a url", "ftp://host/x"}) {
        ChildProcess child = run({"--url", url});
        EXPECT_EQ(child.wait(), 2) << url;
        const std::string errors = child.errorText();
        EXPECT_TRUE(errors.starts_with("quorvel mcp: ")) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

TEST(Startup, BannerShowsTheUrlAsGivenWithThePasswordMasked) {
    struct Case {
        std::string url;
        std::string banner;
    };
    const std::vector<Case> cases{
        {"", "quorvel mcp: http://127.0.0.1:10002\n"},
        {"http://Canvas.Example:8080/api/", "quorvel mcp: http://Canvas.Example:8080/api/\n"},
        {"https://user:s3cret@host/", "quorvel mcp: https://user:***@host/\n"},
    };
    for (const auto& c : cases) {
        ChildProcess child = c.url.empty() ? run({}) : run({"--url", c.url});
        child.closeStdin();
        EXPECT_EQ(child.wait(), 0);
        EXPECT_EQ(child.errorText(), c.banner);
    }
}

TEST(Startup, MissingAppTokenFileWarnsAndServes) {
    TempFolder folder;
    const std::string path = (folder.path() / "absent.token").string();
    McpSession session(minimalEnvironment(), {"--app-token-file", path});
    EXPECT_EQ(session.request("ping").at("result").as_object().size(), 0u);
    const std::string errors = session.process().errorText();
    EXPECT_NE(errors.find("quorvel mcp: токен приложения не прочитан (" + path + "): "), std::string::npos) << errors;
}

TEST(Startup, SkipsLinesThatAreNotRequestsAndAnswersTheRest) {
    ChildProcess child = run({});
    child.write("   \n");
    child.write("hello\n");
    child.write("[1, 2]\n");
    child.write("\"text\"\n");
    child.write("{\"id\":1,\"method\":\"ping\",\"x\":\"\xff\xfe\"}\n");  // not UTF-8
    child.write("{\"id\":2,\"method\":\"ping\"}\r\n");
    child.write("{\"id\":3,\"method\":\"ping\"}\r{\"id\":4,\"method\":\"ping\"}\r");
    child.write("{\"id\":5,\"method\":\"ping\"}");  // the last line needs no ending
    child.closeStdin();
    std::vector<std::string> lines;
    while (auto line = child.readLine()) lines.push_back(*line);
    EXPECT_EQ(lines, (std::vector<std::string>{R"({"jsonrpc":"2.0","id":2,"result":{}})",
                                               R"({"jsonrpc":"2.0","id":3,"result":{}})",
                                               R"({"jsonrpc":"2.0","id":4,"result":{}})",
                                               R"({"jsonrpc":"2.0","id":5,"result":{}})"}));
    EXPECT_EQ(child.wait(), 0);
}

TEST(Startup, ClosedStandardOutputEndsTheProgram) {
    ChildProcess child = run({});
    child.closeStdout();
    for (int i = 0; i < 50; ++i) child.write("{\"id\":1,\"method\":\"tools/list\"}\n");
    EXPECT_EQ(child.wait(), 0);
}

// Thousands of random and mutated lines must neither crash the program nor
// leave it unable to answer.
TEST(Startup, SurvivesRandomAndMutatedInput) {
    const std::vector<std::string> seeds{
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})",
        R"([{"jsonrpc":"2.0","id":5,"method":"ping"},{"jsonrpc":"2.0","id":6,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}}])",
        R"({"jsonrpc":"2.0","id":7,"method":"server/discover","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})",
        R"({"jsonrpc":"2.0","id":"a","method":"tools/call","params":{"name":"get_scene","arguments":{"ws":"x"}}})",
        R"({"jsonrpc":"2.0","id":2,"method":"resources/read","params":{"uri":"quorvel://w/node/a%2Fb/text"}})",
        R"({"jsonrpc":"2.0","id":3,"method":"prompts/get","params":{"name":"code_schema","arguments":{"ws":1}}})",
        R"({"jsonrpc":"2.0","id":[1],"method":"resources/subscribe","params":{"uri":"quorvel://%zz"}})",
    };
    std::mt19937 random(20261215);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    ChildProcess child = run({{"--url"}, {"http://127.0.0.1:9"}});
    std::size_t written = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string line = seeds[pick(seeds.size())];
        switch (pick(5)) {
            case 0:  // random bytes
                line.assign(pick(200), '\0');
                for (char& c : line) c = static_cast<char>(pick(256));
                break;
            case 1: line.resize(pick(line.size() + 1)); break;
            case 2: line[pick(line.size())] = static_cast<char>(pick(256)); break;
            case 3: line.insert(pick(line.size()), std::string(pick(40), '[')); break;
            default: break;
        }
        for (char& c : line) if (c == '\n' || c == '\r') c = ' ';
        child.write(line + "\n");
        written += line.size();
        // Drain answers now and then so neither pipe fills up.
        if (i % 20 == 0) while (child.readLine(std::chrono::milliseconds(0))) {}
    }
    child.write("{\"jsonrpc\":\"2.0\",\"id\":\"final\",\"method\":\"ping\"}\n");
    bool answered = false;
    while (auto line = child.readLine(std::chrono::seconds(60))) {
        if (*line == R"({"jsonrpc":"2.0","id":"final","result":{}})") {
            answered = true;
            break;
        }
    }
    EXPECT_TRUE(answered) << "after " << written << " bytes of input";
    child.closeStdin();
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 0);
}

}  // namespace
