/*
 * Checks how a text colour is chosen for a fill. A colour string becomes a luminance, two
 * luminances give a contrast ratio, and the text constant with the better ratio is taken unless
 * the caller passes a usable colour of its own. Input that is not a hex colour yields an empty
 * luminance, and the text then falls back to the dark constant.
 */
#include "quorvel_core/picture/readable_colour.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pic = quorvel::picture;

namespace {

TEST(ReadableColour, LuminanceFollowsTheWcagFormula) {
    struct Case {
        std::string_view colour;
        double luminance;
    };
    // The three pure channels add up to the luminance of white: 0.2126 + 0.7152 + 0.0722 = 1.
    for (const Case& c : {Case{"#000000", 0}, Case{"#ffffff", 1}, Case{"#FFF", 1}, Case{"#ff0000", 0.2126},
                          Case{"#00ff00", 0.7152}, Case{"#0000ff", 0.0722}, Case{"#808080", 0.2158605},
                          // Black at alpha 0x80 over the white background is #7f7f7f.
                          Case{"#00000080", 0.2122308}}) {
        const auto luminance = pic::relativeLuminance(c.colour);
        ASSERT_TRUE(luminance) << c.colour;
        EXPECT_NEAR(*luminance, c.luminance, 1e-3) << c.colour;
    }
    for (std::string_view notColour : {"", "red", "#12", "#gggggg", "#fff\" x=\""})
        EXPECT_FALSE(pic::relativeLuminance(notColour)) << notColour;
    // The ratio adds 0.05 to both sides, (1 + 0.05) / (0 + 0.05) = 21, and the order of the
    // arguments does not matter.
    EXPECT_NEAR(pic::contrastRatio(0, 1), 21, 1e-9);
    EXPECT_NEAR(pic::contrastRatio(1, 0), 21, 1e-9);
}

// Text on any fill picks the side with more contrast: pure red and mid grey
// sit near the turning point and fall to the light side.
TEST(ReadableColour, TextOnAFillIsDarkOrLightByContrast) {
    struct Case {
        std::string_view fill;
        std::string_view text;
    };
    // Alpha counts before the choice: #00000010 is black at 16 of 255, which over white gives 239
    // a channel, so it takes dark text.
    for (const Case& c : {Case{"#ffffff", pic::kDarkText}, Case{"#f7f8fa", pic::kDarkText},
                          Case{"#1b2a3a", pic::kLightText}, Case{"#000", pic::kLightText},
                          Case{"#ffd166", pic::kDarkText}, Case{"#0000ff", pic::kLightText},
                          Case{"#ff0000", pic::kLightText}, Case{"#2e7d32", pic::kLightText},
                          Case{"#808080", pic::kLightText}, Case{"#00000010", pic::kDarkText},
                          Case{"not a colour", pic::kDarkText}}) {
        EXPECT_EQ(pic::readableTextColour(c.fill), c.text) << c.fill;
    }
}

TEST(ReadableColour, AColourTheWorkspaceNamesWinsAndAnythingElseIsIgnored) {
    EXPECT_EQ(pic::readableTextColour("#1b2a3a", "#ffcc00"), "#ffcc00");
    EXPECT_EQ(pic::readableTextColour("#1b2a3a", "white\" onload=\"x"), pic::kLightText);
}

}  // namespace
