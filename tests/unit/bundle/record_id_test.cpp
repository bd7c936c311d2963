/*
 * Checks numbers written in base 36 and the record ids made from them.
 */
#include "quorvel_core/bundle/record_id.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using quorvel::bundle::base36;
using quorvel::bundle::recordId;

TEST(RecordId, Base36UsesDigitsThenLowerCaseLetters) {
    // 1296 is 36 times 36, hence "100"; the largest 64-bit value needs 13 digits.
    const std::vector<std::pair<std::uint64_t, std::string>> cases{
        {0, "0"}, {35, "z"}, {36, "10"}, {1296, "100"}, {1765432100000000, "hdskb68f7k"}, {UINT64_MAX, "3w5e11264sgsf"}};
    for (const auto& [value, digits] : cases) EXPECT_EQ(base36(value), digits) << value;
    // The digits follow the prefix with no separator.
    EXPECT_EQ(recordId("mcp-e", 1765432100000000), "mcp-ehdskb68f7k");
}
