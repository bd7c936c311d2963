#pragma once

#include "quorvel_mcp/protocol/revision.hpp"

#include <boost/json/array.hpp>

namespace quorvel::mcp {

// The four resource URI templates, in the order resources/templates/list
// gives them; each carries a title (its name) when the revision knows titles.
boost::json::array resourceTemplates(const RevisionFeatures& features);

}  // namespace quorvel::mcp
