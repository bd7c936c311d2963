#pragma once

#include <boost/json/value.hpp>

namespace quorvel::bundle {

// A world coordinate (a JSON number from the assistant) made relative to the
// origin of the record's parent. A whole result of an integer argument stays
// an integer, so a record that was given 130 under a parent at 100 reads 30,
// not 30.0.
boost::json::value localCoordinate(const boost::json::value& world, double parentOrigin);

}  // namespace quorvel::bundle
