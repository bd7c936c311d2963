#pragma once

#include <optional>
#include <string_view>

namespace quorvel::picture {

// The text colours a picture picks from when nothing names one.
inline constexpr std::string_view kDarkText = "#1f2933";
inline constexpr std::string_view kLightText = "#ffffff";

// The relative luminance of a "#rgb", "#rrggbb" or "#rrggbbaa" colour, from
// 0 (black) to 1 (white), as the WCAG contrast formula defines it. A colour
// with an alpha channel is taken over the picture's white background. None
// for any other text.
std::optional<double> relativeLuminance(std::string_view colour);

// The WCAG contrast ratio of two luminances, from 1 to 21.
double contrastRatio(double luminance, double otherLuminance);

// The text colour that reads on `fill`: `named` when it is a colour (a
// workspace chose it), else whichever of kDarkText and kLightText has the
// higher contrast with the fill. A fill that is not a colour counts as the
// white background.
std::string_view readableTextColour(std::string_view fill, std::string_view named = {});

}  // namespace quorvel::picture
