#include "quorvel_core/json/compact_rewrite.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace bj = boost::json;

namespace {

// What the tree route gives: parse, drop the key, write compact.
std::string throughTree(std::string_view text, std::string_view dropped) {
    bj::value tree = qj::parseJson(text);
    tree.get_object().stable_erase(dropped);
    return qj::toJson(tree);
}

TEST(CompactObjectWithout, WritesWhatTheTreeWouldWrite) {
    const char* texts[] = {
        R"({})",
        R"({"assetsB64":"x"})",
        R"( { "a" : 1 , "assetsB64" : {"k":[1,{"assetsB64":2}],"z":[]} , "b" : [ 2.50, -0.0, 1e400, 18446744073709551615, -7 ] } )",
        R"({"assetsB64":[[[]]],"tree":[{"id":"c1","x":901.4274576114835,"name":"Проект \"q\"\n\u0001"}],"edges":[]})",
        R"({"nested":{"assetsB64":true,"t":null,"f":false},"e":{},"l":[{},[],""]})",
    };
    for (const char* text : texts) {
        const auto rewritten = qj::compactObjectWithout(text, "assetsB64");
        ASSERT_TRUE(rewritten) << text;
        EXPECT_EQ(*rewritten, throughTree(text, "assetsB64")) << text;

        // The escaped form is that same text as the content of a string.
        const auto escaped = qj::compactObjectWithout(text, "assetsB64", qj::CompactForm::escaped);
        ASSERT_TRUE(escaped) << text;
        std::string expected;
        qj::appendEscaped(expected, *rewritten);
        EXPECT_EQ(*escaped, expected) << text;
    }
}

// Anything the tree would not write back as a plain rewrite is left to it.
TEST(CompactObjectWithout, LeavesOtherTextsToTheTree) {
    const char* texts[] = {
        "[1,2]", "\"text\"", "3", "{\"a\":", "{} x", "{\"a\":\"\xff\"}",
        R"({"a":1,"b":2,"a":3})", R"({"t":[{"id":1,"id":2}]})", R"({"assetsB64":1,"assetsB64":2})",
    };
    for (const char* text : texts) EXPECT_FALSE(qj::compactObjectWithout(text, "assetsB64")) << text;
}

}  // namespace
