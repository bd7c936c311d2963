/*
 * Chooses text colours by measured contrast: a hex colour is split into channels, laid over white,
 * made linear and weighted into one luminance. An absent luminance also serves as the test for
 * text that is not a colour.
 */
#include "quorvel_core/picture/readable_colour.hpp"

#include "quorvel_core/picture/svg_document.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel::picture {
namespace {

// Expects a hex digit; whatever is not 0-9 or a-f is read as upper case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// The channels red, green, blue and alpha from 0 to 1; colourOr has
// checked the form.
std::array<double, 4> channelsOf(std::string_view hex) {
    std::array<double, 4> channels{0, 0, 0, 1};
    const bool shortForm = hex.size() == 4;
    const std::size_t count = hex.size() == 9 ? 4 : 3;
    for (std::size_t i = 0; i < count; ++i) {
        // Times 17 repeats a short digit: 8 becomes 136, the same as 88 in the long form.
        const int value = shortForm ? hexDigit(hex[1 + i]) * 17
                                    : hexDigit(hex[1 + 2 * i]) * 16 + hexDigit(hex[2 + 2 * i]);
        channels[i] = value / 255.0;
    }
    return channels;
}

// sRGB to linear light, the WCAG way.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

std::optional<double> relativeLuminance(std::string_view colour) {
    if (colour.empty() || colourOr(colour, "").empty()) return std::nullopt;
    const std::array<double, 4> channels = channelsOf(colour);
    const double alpha = channels[3];
    // The blend with white happens on the encoded channels, before linearising: black at alpha 0.5
    // enters as 0.5.
    const auto overWhite = [alpha](double channel) { return linear(channel * alpha + (1 - alpha)); };
    return 0.2126 * overWhite(channels[0]) + 0.7152 * overWhite(channels[1]) + 0.0722 * overWhite(channels[2]);
}

double contrastRatio(double luminance, double otherLuminance) {
    const auto [darker, lighter] = std::minmax(luminance, otherLuminance);
    // The added 0.05 keeps black from dividing by zero; white against black gives 1.05 / 0.05 =
    // 21.
    return (lighter + 0.05) / (darker + 0.05);
}

std::string_view readableTextColour(std::string_view fill, std::string_view named) {
    // The result views the caller's own characters, which must outlive its use.
    if (relativeLuminance(named)) return named;
    const double background = relativeLuminance(fill).value_or(1.0);
    const double dark = contrastRatio(background, *relativeLuminance(kDarkText));
    const double light = contrastRatio(background, *relativeLuminance(kLightText));
    // A tie goes to the dark text.
    return dark >= light ? kDarkText : kLightText;
}

}  // namespace quorvel::picture
