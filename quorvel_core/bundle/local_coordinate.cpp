/*
 * Subtracts in double, then picks the result's JSON kind: only a signed integer input can come
 * back as an integer.
 */
#include "quorvel_core/bundle/local_coordinate.hpp"

#include "quorvel_core/json/json_values.hpp"

namespace quorvel::bundle {

namespace bj = boost::json;

boost::json::value localCoordinate(const bj::value& world, double parentOrigin) {
    const double local = world.to_number<double>() - parentOrigin;
    return world.is_int64() ? json::integerIfWhole(local) : bj::value(local);
}

}  // namespace quorvel::bundle
