#pragma once

#include <boost/json/object.hpp>

#include <initializer_list>
#include <utility>

namespace quorvel::mcp::schema {

// Builders of the JSON Schema objects that describe tool arguments.

using Property = std::pair<const char*, boost::json::object>;

// {"type": type}
boost::json::object typed(const char* type);
// {"type": type, "description": description}
boost::json::object described(const char* type, const char* description);

// The two arguments most tools share.
boost::json::object workspace();
boost::json::object nodeKey();

// An object schema; "required" appears only when something is required.
boost::json::object object(std::initializer_list<Property> properties, std::initializer_list<const char*> required);

}  // namespace quorvel::mcp::schema
