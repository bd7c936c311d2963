#pragma once

#include <boost/json/object.hpp>

#include <string>
#include <vector>

namespace quorvel::bundle_text {

// Which nodes and edges a scene text shows.
struct SceneSelection {
    std::string typeId{};  // only nodes of this type id (or kind); empty: all
    std::string query{};   // only nodes whose line holds this, in any case; empty: all
    double limit = 200;    // lines of each sort to show; a line is added before the count is checked
};

// The scene text of a bundle: nodes in pre-order, then edges in stored order.
// With a type or query filter no edges are shown.
std::string selectedSceneText(const boost::json::object& bundle, const SceneSelection& selection);
// The same in the pieces of scenePieces.
std::vector<std::string> selectedScenePieces(const boost::json::object& bundle, const SceneSelection& selection);

}  // namespace quorvel::bundle_text
