/*
 * Checks the compact JSON writer: first whole values parsed from text, where blanks go and key
 * order stays, then single strings, whose escapes are compared byte by byte with the expected
 * literal.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/fields/json_stringify.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace qj = quorvel::json;
namespace qf = quorvel::fields;
namespace bj = boost::json;

TEST(JsonStringify, WritesCompactJson) {
    struct Case {
        std::string_view json;
        std::string_view text;
    };
    const Case cases[] = {
        {"null", "null"},
        {"true", "true"},
        {"3.0", "3"},
        {"-7", "-7"},
        {R"([1, "a", [], {}])", R"([1,"a",[],{}])"},
        {R"({"b": 1.5, "a": {"x": [null, false]}})", R"({"b":1.5,"a":{"x":[null,false]}})"},
        {R"({"k\"ey": "v"})", R"({"k\"ey":"v"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(qf::jsonStringify(qj::parseJson(c.json)), c.text) << c.json;
    // JSON text has no spelling for infinity, so the array is built directly; the writer gives a
    // bare word that is not valid JSON.
    EXPECT_EQ(qf::jsonStringify(bj::array{std::numeric_limits<double>::infinity()}), "[Infinity]");
}

TEST(JsonStringify, EncodesStringsUnitByUnit) {
    struct Case {
        std::string_view text;
        std::string_view literal;
    };
    // The explicit length matters for the zero byte: a view made from the bare literal would stop
    // there and be empty.
    const Case cases[] = {
        {std::string_view("\x01", 1), R"("\u0001")"},
        {std::string_view("\0", 1), R"("\u0000")"},
        {"\x1f\x0b", R"("\u001f\u000b")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
        {"a/b", R"("a/b")"},
        {"\x7f", "\"\x7f\""},
        {"привет ⚠ 😀", "\"привет ⚠ 😀\""},
        {"", R"("")"},
    };
    for (const Case& c : cases) EXPECT_EQ(qf::jsonStringify(boost::json::string(c.text)), c.literal) << c.literal;
}
