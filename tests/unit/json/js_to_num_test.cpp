/*
 * Checks the lenient conversion of JSON values to numbers, close to JavaScript's: it does not
 * throw on these inputs but answers NaN for what cannot be read.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/js_to_num.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qj = quorvel::json;

TEST(JsToNum, NoneIsZero) { EXPECT_EQ(qj::jsToNum(nullptr), 0); }

TEST(JsToNum, ConvertsLeniently) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* json;
        double expected;
    };
    // Blanks around a string's number are dropped, and nothing left gives 0. Leading zeros stay
    // decimal, so "007" is 7. A list of one converts its element, so [[true]] goes through [true]
    // and true to 1.
    const Case cases[] = {
        {"null", 0},
        {"true", 1},
        {"false", 0},
        {"42", 42},
        {"-2.5", -2.5},
        {"18446744073709551615", 18446744073709551615.0},
        {R"(" 42 ")", 42},
        {R"("\t-7\n")", -7},
        {R"("")", 0},
        {R"("   ")", 0},
        {R"("+3")", 3},
        {R"("0x1F")", 31},
        {R"("-0x10")", -16},
        {R"("1e3")", 1000},
        {R"("2.5E-1")", 0.25},
        {R"(".5")", 0.5},
        {R"("5.")", 5},
        {R"("007")", 7},
        {R"("Infinity")", kInf},
        {R"("-Infinity")", -kInf},
        {R"("1e400")", kInf},
        {R"("-1e400")", -kInf},
        {R"("1e-400")", 0},
        {R"("0.0000001e-320")", 0},
        {"[]", 0},
        {"[7]", 7},
        {R"([" 8 "])", 8},
        {"[[true]]", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(qj::jsToNum(qj::parseJson(c.json)), c.expected) << c.json;
}

TEST(JsToNum, WhatDoesNotReadAsANumberIsNaN) {
    // Some of these, such as "inf" and "0x1.8p1", are accepted by C's strtod, so its answer alone
    // would not do. NaN never equals itself, hence the isnan check.
    for (const char* json :
         {R"("abc")", R"("NaN")", R"("12abc")", R"("1 2")", R"("0x")", R"("0xZZ")", R"("--1")", R"("+-1")", R"("1e")",
          R"(".")", R"("e5")", R"("inf")", R"("0x-1")", R"("0x1.8p1")", "[1, 2]", "{}", R"({"a": 1})", "[{}]"}) {
        EXPECT_TRUE(std::isnan(qj::jsToNum(qj::parseJson(json)))) << json;
    }
}
