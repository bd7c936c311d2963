#pragma once

#include "quorvel_core/bundle/record_walk.hpp"
#include "quorvel_core/bundle_text/scene_text.hpp"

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

// The lines of a selected scene text, gathered as the records come: node
// records in the pre-order of walkRecords, edge records in stored order.
class SceneCollector {
public:
    explicit SceneCollector(const SceneSelection& selection);

    // Whether edge lines are shown at all: only without a filter.
    bool showsEdges() const;
    // Adds the node's line when it passes the filters; false once the node
    // lines reached the limit (the walk ends there).
    bool addNode(const bundle::WalkedRecord& node);
    // Adds the edge's line; false once the edge lines reached the limit.
    bool addEdge(const boost::json::object& edge);

    std::string text() const { return sceneText(nodes_, edges_); }
    std::vector<std::string> pieces() && { return scenePieces(std::move(nodes_), std::move(edges_)); }

private:
    const SceneSelection& selection_;
    std::string query_;    // lower-cased
    std::string line_;     // reused from line to line
    std::string lowered_;  // likewise
    SceneLines nodes_;
    SceneLines edges_;
};

}  // namespace quorvel::bundle_text
