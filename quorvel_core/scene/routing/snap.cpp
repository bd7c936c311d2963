#include "quorvel_core/scene/routing/snap.hpp"

#include "quorvel_core/json/json_write.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace quorvel::scene::routing {

namespace {

constexpr double kThousandths = 1000;
constexpr std::int64_t kThousandthsPerUnit = 1000;

// Below this magnitude two doubles a thousandth apart are never within one
// rounding step of each other (the step is at most 2^-13 there), so the
// shortest text of the double nearest a number of thousandths is that
// number's own decimals with the trailing zeros dropped: no shorter decimal
// reads back to it. Written fixed, as the shortest form always is for a
// number with a fraction in this range.
constexpr double kPlainFractionLimit = 1e11;

// Appends the fixed decimal text of thousandths / 1000 for a number that is
// not whole: "-12.34" for -12340.
void appendFraction(std::string& out, std::int64_t thousandths) {
    if (thousandths < 0) out += '-';
    const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(thousandths));
    std::array<char, 24> digits;
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude / kThousandthsPerUnit).ptr;
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    const std::uint64_t fraction = magnitude % kThousandthsPerUnit;
    const char decimals[3] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                              static_cast<char>('0' + fraction % 10)};
    std::size_t kept = 3;
    while (decimals[kept - 1] == '0') --kept;
    out += '.';
    out.append(decimals, kept);
}

// Whole numbers below this are written fixed by the shortest form ("99999"
// is no longer than "1e+05"), so they read as their digits and ".0".
constexpr double kPlainWholeLimit = 1e5;

// Appends the text the JSON writer gives a whole number below
// kPlainWholeLimit.
void appendWhole(std::string& out, std::int64_t whole) {
    std::array<char, 24> digits;
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), whole).ptr;
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    out += ".0";
}

// snapCoord(value) from the value and its rounded thousandths.
double snapped(double value, double thousandths) {
    const double rounded = thousandths / kThousandths;
    if (!std::isfinite(rounded)) return value;
    if (std::abs(rounded) <= kCoordTolerance) return 0;
    return rounded;
}

}  // namespace

double snapCoord(double value) { return snapped(value, std::round(value * kThousandths)); }

void appendCoordSig(std::string& out, double value) {
    // The JSON writer reads every non-finite value as null; keys must tell
    // them apart.
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "inf" : "-inf";
        return;
    }
    const double thousandths = std::round(value * kThousandths);
    const double coord = snapped(value, thousandths);
    if (std::abs(coord) < kPlainFractionLimit && thousandths / kThousandths == coord) {
        const auto count = static_cast<std::int64_t>(thousandths);
        if (count % kThousandthsPerUnit != 0) {
            appendFraction(out, count);
            return;
        }
        if (std::abs(coord) < kPlainWholeLimit) {
            appendWhole(out, count / kThousandthsPerUnit);
            return;
        }
    }
    json::appendReal(out, coord);
}

std::string coordSig(double value) {
    std::string text;
    appendCoordSig(text, value);
    return text;
}

}  // namespace quorvel::scene::routing
