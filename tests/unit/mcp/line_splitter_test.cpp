#include "quorvel_mcp/line_splitter.hpp"

#include <gtest/gtest.h>

using quorvel::mcp::LineSplitter;

namespace {

std::vector<std::string> split(const std::vector<std::string>& chunks) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    for (const auto& chunk : chunks) splitter.feed(chunk, lines);
    splitter.finish(lines);
    return lines;
}

}  // namespace

TEST(LineSplitter, EndingsTable) {
    struct Case {
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {{"a\nb\n"}, {"a", "b"}},
        {{"a\r\nb"}, {"a", "b"}},
        {{"a\rb\r"}, {"a", "b"}},
        {{"a\r", "\nb"}, {"a", "b"}},      // "\r\n" split across chunks is one ending
        {{"a\r", "b"}, {"a", "b"}},        // a lone "\r" at a chunk's end
        {{"a\r", "", "\nb"}, {"a", "b"}},  // an empty read changes nothing
        {{"\n\n"}, {"", ""}},
        {{"x", "y", "z\n"}, {"xyz"}},
        {{"\r\n\r\n"}, {"", ""}},
        {{""}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.chunks), c.lines) << ::testing::PrintToString(c.chunks);
}
