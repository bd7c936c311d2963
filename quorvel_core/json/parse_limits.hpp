#pragma once

#include <boost/json/array.hpp>
#include <boost/json/basic_parser.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include <cstddef>

namespace quorvel::json {

// Strict JSON with a nesting limit: deep enough for any real scene tree,
// shallow enough that the recursive writer and destructor cannot exhaust
// the stack.
inline boost::json::parse_options parseOptions() {
    boost::json::parse_options options;
    options.max_depth = 1000;
    return options;
}

// The sizes a parser event handler accepts: whatever the tree types can hold.
struct HandlerLimits {
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();
};

}  // namespace quorvel::json
