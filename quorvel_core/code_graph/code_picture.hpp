#pragma once

#include <boost/json/object.hpp>

#include <string_view>

namespace quorvel::code_graph {

// Puts a wrapped code picture (a bundle whose "tree" is one group in the
// namespace `pictureNamespace`) into a workspace bundle, in place of the
// picture that an earlier run left there:
// - top-level records of that namespace are removed; records of it that the
//   user moved into another group stay where they are;
// - edges whose own key, start or end is in that namespace are removed;
// - the picture's group follows the remaining top-level records and its
//   edges follow the remaining edges;
// - the group takes the position of the earlier run's top-level group when
//   there is one (a repeat stays where the user moved it); otherwise it
//   stands 80 to the right of the remaining top-level records, level with
//   the highest of them, so that it covers nothing; in an empty workspace it
//   keeps the position it came with;
// - the picture's types join the workspace's types, but a type the
//   workspace already has is never replaced.
// An absent "tree", "edges" or "types", or one that is not a list, counts
// as empty.
void placeCodePicture(boost::json::object& workspace, boost::json::object picture, std::string_view pictureNamespace);

// True when some node record anywhere in the workspace's tree has this
// namespace.
bool namespaceInUse(const boost::json::object& workspace, std::string_view namespaceName);

}  // namespace quorvel::code_graph
