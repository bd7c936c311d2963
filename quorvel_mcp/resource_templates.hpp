#pragma once

#include <boost/json/array.hpp>

namespace quorvel::mcp {

// The four resource URI templates, in the order resources/templates/list gives them.
const boost::json::array& resourceTemplates();

}  // namespace quorvel::mcp
