#include "quorvel_core/scene/routing/snap.hpp"

#include "quorvel_core/json/json_write.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace quorvel::scene::routing {

namespace {

constexpr double kThousandths = 1000;

// Below this magnitude two doubles a thousandth apart are never within one
// rounding step of each other (the step is at most 2^-13 there), so the
// shortest text of the double nearest a number of thousandths is that
// number's own decimals with the trailing zeros dropped: no shorter decimal
// reads back to it. Written fixed, as the shortest form always is for a
// number with a fraction in this range.
constexpr double kPlainFractionLimit = 1e11;

// The fixed decimal text of thousandths / 1000 for a number that is not
// whole: "-12.34" for -12340.
std::string fractionText(std::int64_t thousandths) {
    std::string text = thousandths < 0 ? "-" : "";
    const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(thousandths));
    text += std::to_string(magnitude / 1000);
    text += '.';
    std::uint64_t fraction = magnitude % 1000;
    std::size_t digits = 3;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    const std::string fractionDigits = std::to_string(fraction);
    text.append(digits - fractionDigits.size(), '0');
    text += fractionDigits;
    return text;
}

}  // namespace

double snapCoord(double value) {
    const double rounded = std::round(value * kThousandths) / kThousandths;
    if (!std::isfinite(rounded)) return value;
    if (std::abs(rounded) <= kCoordTolerance) return 0;
    return rounded;
}

std::string coordSig(double value) {
    // The JSON writer reads every non-finite value as null; keys must tell
    // them apart.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const double snapped = snapCoord(value);
    const double thousandths = std::round(value * kThousandths);  // as snapCoord rounds
    if (std::abs(snapped) < kPlainFractionLimit && thousandths / kThousandths == snapped &&
        std::fmod(thousandths, kThousandths) != 0) {
        return fractionText(static_cast<std::int64_t>(thousandths));
    }
    std::string text;
    json::appendReal(text, snapped);
    return text;
}

}  // namespace quorvel::scene::routing
