#include "quorvel_core/text/shortened.hpp"

#include <gtest/gtest.h>

namespace quorvel::text {
namespace {

TEST(Shortened, CutsOnlyTextsLongerThanTheLimit) {
    const struct {
        std::string_view text;
        std::size_t maxUnits;
        std::size_t keptUnits;
        std::string_view marker;
        std::string_view expected;
    } cases[] = {
        {"abcdef", 6, 5, "…", "abcdef"},     // fits: whole
        {"abcdefg", 6, 5, "…", "abcde…"},    // marker within the limit
        {"abcdefg", 6, 6, "…", "abcdef…"},   // marker past the limit
        {"abcdefg", 6, 3, "...", "abc..."},  // a longer marker
        {"abcdefg", 2, 0, "...", "..."},
        {"ab😀cd", 4, 3, "…", "ab…"},        // a surrogate pair is never split
        {"", 0, 0, "…", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortened(c.text, c.maxUnits, c.keptUnits, c.marker), c.expected)
            << c.text << " " << c.maxUnits << "/" << c.keptUnits;
    }
}

}  // namespace
}  // namespace quorvel::text
