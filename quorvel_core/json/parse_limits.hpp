#pragma once

#include <boost/json/basic_parser.hpp>

namespace quorvel::json {

// Strict JSON with a nesting limit: deep enough for any real scene tree,
// shallow enough that the recursive writer and destructor cannot exhaust
// the stack.
inline boost::json::parse_options parseOptions() {
    boost::json::parse_options options;
    options.max_depth = 1000;
    return options;
}

}  // namespace quorvel::json
