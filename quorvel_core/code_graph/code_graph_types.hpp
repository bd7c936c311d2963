#pragma once

#include <boost/json/array.hpp>

namespace quorvel::code_graph {

// The three node types of a code graph, as new type documents in this
// order: "code-member" (a member of a class or file), "code-class" and
// "code-file", whose "members" slots hold member cards.
boost::json::array codeGraphTypes();

}  // namespace quorvel::code_graph
