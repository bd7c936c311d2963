/*
 * Checks that splitting at a comma keeps empty parts.
 */
#include "quorvel_core/text/split.hpp"

#include <gtest/gtest.h>

namespace quorvel::text {
namespace {

// The parts number one more than the separators, so an empty text still gives one empty part.
TEST(Split, KeepsEveryPartEmptyOnesIncluded) {
    const struct {
        std::string_view text;
        std::vector<std::string_view> parts;
    } cases[] = {
        {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}}, {",a,", {"", "a", ""}}, {"", {""}}, {"abc", {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.text, ','), c.parts) << c.text;
}

}  // namespace
}  // namespace quorvel::text
