#pragma once

// Output held line for line against a file made once by a known-good build:
// for changes that must not move a single byte of what they produce.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test_support {

namespace golden_detail {

inline std::vector<std::string> readLines(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline void writeLines(const char* path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    ASSERT_TRUE(out) << "cannot write " << path;
}

// Each line that differs, up to a screenful, under the last heading line
// before it.
inline std::string differences(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
                               std::string_view headingPrefix) {
    std::ostringstream text;
    std::string heading;
    int shown = 0;
    int count = 0;
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const std::string& got = i < actual.size() ? actual[i] : std::string("(missing)");
        const std::string& want = i < expected.size() ? expected[i] : std::string("(missing)");
        if (want.starts_with(headingPrefix)) heading = want;
        if (got == want) continue;
        ++count;
        if (++shown <= 20) text << heading << ", line " << i + 1 << ":\n  got  " << got << "\n  want " << want << "\n";
    }
    text << count << " of " << expected.size() << " lines differ\n";
    return text.str();
}

}  // namespace golden_detail

// Expects `actual` to be the expected file's lines. With QUORVEL_WRITE_GOLDEN
// set in the environment, `actual` is written there first, which is how the
// file is made anew after a change meant to alter it. Lines that begin with
// `headingPrefix` name the part a differing line belongs to.
inline void expectSameAsGolden(const char* path, const std::vector<std::string>& actual,
                               std::string_view headingPrefix) {
    if (std::getenv("QUORVEL_WRITE_GOLDEN") != nullptr) golden_detail::writeLines(path, actual);
    const std::vector<std::string> expected = golden_detail::readLines(path);
    ASSERT_FALSE(expected.empty()) << "nothing expected at " << path;
    EXPECT_TRUE(actual == expected) << golden_detail::differences(actual, expected, headingPrefix);
}

}  // namespace quorvel::test_support
