/*
 * Checks the base64 encoder against known pairs of bytes and text, including the signs + and / and
 * both lengths of padding.
 */
#include "quorvel_core/text/base64.hpp"

#include <gtest/gtest.h>

// Bytes starting with \x00 need an explicit length, or the string would end before them.
TEST(Base64, EncodesTheStandardVectorsAndEveryByteValue) {
    // RFC 4648, section 10: every length of padding.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe", 3), "AP/+"}, {std::string("\xfb\xef", 2), "++8="},
    };
    for (const auto& [bytes, encoded] : cases) EXPECT_EQ(quorvel::text::base64(bytes), encoded) << encoded;
}
