/*
 * Measures and cuts text by counting UTF-16 units at a fixed advance scaled with the font size, so
 * no font is consulted.
 */
#include "quorvel_core/picture/picture_text.hpp"

#include "quorvel_core/scene/layout/card_width.hpp"
#include "quorvel_core/text/shortened.hpp"
#include "quorvel_core/text/utf16_prefix.hpp"

#include <cmath>

namespace quorvel::picture {
namespace {

constexpr std::string_view kEllipsis = "…";

double advance(double fontSize) { return scene::layout::kCharAdvance * fontSize / kBaseFontSize; }

// The UTF-16 units that `width` holds; none unless it holds more than one.
std::size_t unitsIn(double width, double fontSize) {
    // Written as a negation so that a NaN width also yields none.
    if (!(width > advance(fontSize))) return 0;
    const double room = std::floor(width / advance(fontSize));
    // The cap keeps an infinite or huge width from overflowing the cast.
    return room >= 1e9 ? std::size_t{1000000000} : static_cast<std::size_t>(room);
}

}  // namespace

double textWidth(std::string_view text, double fontSize) {
    return scene::layout::textWidth(text) * fontSize / kBaseFontSize;
}

std::string_view fittingPrefix(std::string_view text, double width, double fontSize) {
    return text::utf16Prefix(text, unitsIn(width, fontSize));
}

std::string fitted(std::string_view text, double width, double fontSize) {
    const std::size_t units = unitsIn(width, fontSize);
    if (units == 0) return {};
    // The ellipsis takes one unit itself: 100 world units at size 12 hold 14, so a longer text
    // keeps at most 13.
    return text::shortened(text, units, units - 1, kEllipsis);
}

}  // namespace quorvel::picture
