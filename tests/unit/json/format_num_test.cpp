/*
 * Checks number formatting in the style of JavaScript: the shortest digits that read back as the
 * same double, without a trailing ".0" or a negative zero.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/format_num.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>


TEST(FormatNum, WritesRealsAsTheCardShowsThem) {
    struct Case {
        double number;
        std::string_view text;
    };
    // Plain decimals run from 1e-6 to below 1e21, with exponents outside. 9007199254740993 is 2^53
    // + 1, which a double cannot hold, so the literal is already 9007199254740992.
    const Case cases[] = {
        {3.0, "3"},
        {-2.0, "-2"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-1.25, "-1.25"},
        {123456.789, "123456.789"},
        {1e-6, "0.000001"},
        {1.5e-7, "1.5e-7"},
        {1e-7, "1e-7"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {9007199254740993.0, "9007199254740992"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::nan(""), "NaN"},
        {5e-324, "5e-324"},
    };
    for (const Case& c : cases) EXPECT_EQ(quorvel::json::formatNum(c.number), c.text) << c.text;
}

TEST(FormatNum, WritesJsonIntegersInDecimal) {
    EXPECT_EQ(quorvel::json::formatNum(boost::json::value(-42)), "-42");
    // This is 2^64 - 1; passing through a double would lose its last digits, so integers need
    // their own path.
    EXPECT_EQ(quorvel::json::formatNum(boost::json::value(18446744073709551615ULL)), "18446744073709551615");
    EXPECT_EQ(quorvel::json::formatNum(quorvel::json::parseJson("3.0")), "3");
}
