// Over many generated scenes whose cards stand well apart: no orthogonal
// route runs through the inside of its own start or end card (past the band
// along their borders in which a route may run).
#include "golden_scenes.hpp"

#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/loaded_scene.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/scene/routing/rect_geometry.hpp"
#include "quorvel_core/scene/routing/route_hits.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"
#include "route_test_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::scene::testing {

namespace {

namespace rd = routing::detail;

// The orthogonal edges whose route is the router's own: no lane offset moved
// it afterwards, and no self loop or waypoint shaped it.
bool routedAsIs(const Edge& edge) {
    return edge.kind == EdgeKind::orthogonal && edge.start != edge.end && edge.waypoints.empty() &&
           edge.routeLaneOffset == 0;
}

// The keys of the edges of the laid-out scene that cut through an own card,
// each with its route; counts the edges looked at into `checked`.
std::vector<std::string> ownCardCuts(const GoldenScene& golden, int& checked) {
    LoadedScene loaded(boost::json::object(golden.bundle), types::seedTypes());
    loaded.scene().layout();
    std::vector<std::string> cuts;
    for (const std::shared_ptr<Node>& node : loaded.scene().all()) {
        const auto* edge = dynamic_cast<const Edge*>(node.get());
        if (edge == nullptr || !routedAsIs(*edge)) continue;
        ++checked;
        const routing::Route& route = routing::computeEdgePoints(*edge);
        const geometry::Rect inside[] = {rd::grazeRect(edge->start->bounds()), rd::grazeRect(edge->end->bounds())};
        if (rd::firstRouteHit(route, inside)) {
            cuts.push_back(golden.name + " " + edge->key() + ": " + routing::testing::show(route));
        }
    }
    return cuts;
}

}  // namespace

TEST(OwnCardRoutes, NoRouteCutsThroughItsOwnCards) {
    std::vector<GoldenScene> scenes;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) scenes.push_back(longEdgeScene(seed));
    for (std::uint64_t seed = 1; seed <= 8; ++seed) scenes.push_back(shortEdgeScene(seed));
    int checked = 0;
    std::vector<std::string> cuts;
    for (const GoldenScene& scene : scenes) {
        const std::vector<std::string> found = ownCardCuts(scene, checked);
        cuts.insert(cuts.end(), found.begin(), found.end());
    }
    ASSERT_GT(checked, 800);  // the scenes must really hold routed edges
    for (const std::string& cut : cuts) ADD_FAILURE() << cut;
}

}  // namespace quorvel::scene::testing
