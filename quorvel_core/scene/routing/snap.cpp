#include "quorvel_core/scene/routing/snap.hpp"

#include "quorvel_core/json/json_write.hpp"

#include <cmath>

namespace quorvel::scene::routing {

namespace {

constexpr double kThousandths = 1000;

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
    std::string text;
    json::appendReal(text, snapCoord(value));
    return text;
}

}  // namespace quorvel::scene::routing
