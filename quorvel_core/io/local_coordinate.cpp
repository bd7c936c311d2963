#include "quorvel_core/io/local_coordinate.hpp"

#include <cmath>
#include <cstdint>

namespace quorvel::io {

namespace bj = boost::json;

boost::json::value localCoordinate(const bj::value& world, double parentOrigin) {
    const double local = world.to_number<double>() - parentOrigin;
    // Beyond 2^53 a double no longer holds every integer.
    constexpr double kExactIntegers = 9007199254740992.0;
    if (world.is_int64() && std::trunc(local) == local && std::fabs(local) < kExactIntegers)
        return static_cast<std::int64_t>(local);
    return local;
}

}  // namespace quorvel::io
