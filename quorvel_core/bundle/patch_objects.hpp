#pragma once

#include <boost/json/object.hpp>

#include <string>

namespace quorvel::bundle {

// Bundle patch objects (see applyPatch), one change each.

// Inserts or replaces a node under `parentKey` ("" for the top level).
boost::json::object upsertPatch(const std::string& parentKey, boost::json::object record);

// Deletes a node with everything below it and the edges that touch them.
boost::json::object deletePatch(const std::string& key);

// Appends an edge.
boost::json::object edgesPatch(boost::json::object record);

}  // namespace quorvel::bundle
