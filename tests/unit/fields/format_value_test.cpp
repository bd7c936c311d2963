/*
 * Checks the one-line text shown for a JSON value: a top-level string appears bare, other kinds as
 * compact JSON. Text wider than the limit, 80 unless given, ends in three dots that count towards
 * it.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/fields/format_value.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qf = quorvel::fields;
namespace bj = boost::json;

TEST(FormatFieldValue, WritesEachKindOnOneLine) {
    EXPECT_EQ(qf::formatFieldValue(qj::parseJson("3.0")), "3");
    EXPECT_EQ(qf::formatFieldValue(qj::parseJson(R"([1, "a"])")), R"([1,"a"])");
    // The parser turns the escape into a real newline; writing escapes it again, which keeps the
    // result on one line.
    EXPECT_EQ(qf::formatFieldValue(qj::parseJson(R"({"a": "x\ny"})")), R"({"a":"x\ny"})");
    EXPECT_EQ(qf::formatFieldValue(true), "true");
    EXPECT_EQ(qf::formatFieldValue(nullptr), "null");
    EXPECT_EQ(qf::formatFieldValue("plain text"), "plain text");
}

TEST(FormatFieldValue, CutsLongTextsToTheWidth) {
    const std::string hundred(100, 'x');
    EXPECT_EQ(qf::formatFieldValue(bj::string(hundred)), std::string(77, 'x') + "...");
    EXPECT_EQ(qf::formatFieldValue(bj::string(hundred), 36), std::string(33, 'x') + "...");
    EXPECT_EQ(qf::formatFieldValue(bj::string(std::string(80, 'x'))), std::string(80, 'x'));
    // The dots are written whole even when the width is smaller, so this result is wider than
    // asked.
    EXPECT_EQ(qf::formatFieldValue("abcd", 2), "...");
    EXPECT_EQ(qf::formatFieldValue("abcd", 4), "abcd");
    EXPECT_EQ(qf::formatFieldValue("abcde", 4), "a...");
}

TEST(FormatFieldValue, CountsWidthInUtf16Units) {
    // Six Cyrillic letters are six units (twelve bytes): they fit in six.
    EXPECT_EQ(qf::formatFieldValue("привет", 6), "привет");
    EXPECT_EQ(qf::formatFieldValue("приветик", 6), "при...");
    // An emoji is two units; one that would be cut in half is left out.
    EXPECT_EQ(qf::formatFieldValue("😀😀😀", 6), "😀😀😀");
    // Six units less three for the dots leave three: one emoji takes two, a second would need
    // four.
    EXPECT_EQ(qf::formatFieldValue("😀😀😀😀", 6), "😀...");
    EXPECT_EQ(qf::formatFieldValue("a😀😀😀", 6), "a😀...");
    EXPECT_EQ(qf::formatFieldValue("ab😀😀😀", 6), "ab...");
}
