#pragma once

#include <boost/json/array.hpp>

namespace quorvel::mcp {

// The three prompts as prompts/list shows them; built once.
const boost::json::array& mcpPrompts();

}  // namespace quorvel::mcp
