#include "quorvel_core/text/ascii_identifier.hpp"

#include <gtest/gtest.h>

namespace quorvel::text {
namespace {

TEST(AsciiIdentifier, KeepsAsciiLettersDigitsAndTheGivenSignsPerUtf16Unit) {
    const struct {
        std::string_view text;
        std::string_view alsoKept;
        std::string_view expected;
    } cases[] = {
        {"lib/src/x.dart", "_", "lib_src_x_dart"},
        {"A_b9-c", "_", "A_b9_c"},
        {"A_b9-c", "_-", "A_b9-c"},
        {"мир.dart", "_", "____dart"},  // one unit per Cyrillic letter
        {"a😀b", "_", "a__b"},          // a surrogate pair is two units
        {"", "_", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(asciiIdentifier(c.text, c.alsoKept), c.expected) << c.text;
}

}  // namespace
}  // namespace quorvel::text
