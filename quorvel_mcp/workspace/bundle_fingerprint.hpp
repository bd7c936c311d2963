#pragma once

#include <boost/json/object.hpp>

#include <cstddef>

namespace quorvel::mcp {

// A number that changes whenever a bundle's tree, edges or types change
// (its other keys, such as the title, do not count); equal bundles give the
// same number within one run of the program.
std::size_t bundleFingerprint(const boost::json::object& bundle);

}  // namespace quorvel::mcp
