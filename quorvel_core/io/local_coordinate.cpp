/*
 * Makes a world coordinate relative to its parent's origin; signed integer input goes through
 * integerIfWhole, while other numbers give a double.
 */
#include "quorvel_core/io/local_coordinate.hpp"

#include "quorvel_core/json/json_values.hpp"

namespace quorvel::io {

namespace bj = boost::json;

boost::json::value localCoordinate(const bj::value& world, double parentOrigin) {
    const double local = world.to_number<double>() - parentOrigin;
    return world.is_int64() ? json::integerIfWhole(local) : bj::value(local);
}

}  // namespace quorvel::io
