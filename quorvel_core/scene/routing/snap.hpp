#pragma once

#include <string>

namespace quorvel::scene::routing {

// World units under which two coordinates, or two points, count as the same
// everywhere in edge routing.
inline constexpr double kCoordTolerance = 0.001;

// The value rounded to a thousandth (halves away from zero); results within
// one thousandth of zero become exactly 0, so -0.0004 and 0.0009 snap alike.
// Magnitudes too large to hold thousandths are returned as they are, which
// keeps them finite; NaN stays NaN.
double snapCoord(double value);

// The shortest decimal text of snapCoord(value), always with a decimal point
// ("240.0"): equal snapped values give equal texts and different ones differ.
// Non-finite values read "nan", "inf" and "-inf".
std::string coordSig(double value);

// Appends coordSig(value) to `out`: keys are built in one string.
void appendCoordSig(std::string& out, double value);

}  // namespace quorvel::scene::routing
