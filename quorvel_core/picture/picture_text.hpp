#pragma once

#include <string>
#include <string_view>

namespace quorvel::picture {

// The font size at which a UTF-16 unit takes the canvas's fixed advance of 7
// world units; a text set larger or smaller takes proportionally more or less.
inline constexpr double kBaseFontSize = 12;

// The world units a text takes at `fontSize`.
double textWidth(std::string_view text, double fontSize = kBaseFontSize);

// The longest prefix of a text that `width` world units hold at `fontSize`,
// ending on a code point boundary.
std::string_view fittingPrefix(std::string_view text, double width, double fontSize = kBaseFontSize);

// A text cut to what `width` world units hold at `fontSize`, ending in "…"
// when something was cut.
std::string fitted(std::string_view text, double width, double fontSize = kBaseFontSize);

}  // namespace quorvel::picture
