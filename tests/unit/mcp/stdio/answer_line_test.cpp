/*
 * Checks that an answer split into head, body and tail joins into the same line that serialising
 * the whole JSON tree would give. The text travels beside a tree that holds an empty string in its
 * place, which works only while that string is the last value written.
 */
#include "quorvel_mcp/stdio/answer_line.hpp"

#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/jsonrpc.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mcp = quorvel::mcp;
namespace bj = boost::json;

namespace {

bj::object toolResult(std::string_view text) {
    bj::object item{{"type", "text"}, {"text", text}};
    bj::array content;
    content.push_back(std::move(item));
    return mcp::jsonrpc::success(bj::value("id-7"), bj::object{{"content", std::move(content)}});
}

}  // namespace

// A text kept apart comes out exactly as if the tree had held it.
TEST(AnswerLine, KeptApartTextIsWrittenWhereTheTreeWouldHaveIt) {
    // The quotes and closing brackets in the third text imitate the end of the line itself, and
    // each of the 100000 quotes takes two characters once escaped.
    for (const std::string& text : {std::string(), std::string("plain"), std::string("Проект \"q\"\n\\ \x01 }]\"\""),
                                   std::string(100000, '"')}) {
        const std::string expected = quorvel::json::toJson(toolResult(text)) + "\n";
        const mcp::OutputLine line = mcp::outputLineOf(mcp::Reply::withText(toolResult(""), text));
        EXPECT_EQ(line.joined(), expected) << text.substr(0, 40);
    }
}

TEST(AnswerLine, ReplyWithoutTextIsOneLine) {
    const bj::object tree = mcp::jsonrpc::success(bj::value(3), bj::object());
    const mcp::OutputLine line = mcp::outputLineOf(tree);
    EXPECT_EQ(line.head, "{\"jsonrpc\":\"2.0\",\"id\":3,\"result\":{}}\n");
    EXPECT_TRUE(line.body.empty() && line.tail.empty());
}

// Anything written after the placeholder would land inside the text.
TEST(AnswerLine, TextMustBeTheLastValue) {
    bj::object result = toolResult("");
    // Keys keep their insertion order, so isError is written after content and the empty text is
    // no longer last.
    result["result"].as_object()["isError"] = true;
    EXPECT_THROW(mcp::outputLineOf(mcp::Reply::withText(std::move(result), "x")), std::logic_error);
}
