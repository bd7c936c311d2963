// The one place that runs the layout and routing passes in order: the model
// below knows neither, and neither pass folder includes the other's caller.
#include "quorvel_core/scene/layout/card_sizing.hpp"
#include "quorvel_core/scene/layout/contact_sheet.hpp"
#include "quorvel_core/scene/layout/flow_layout.hpp"
#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/routing/edge_lanes.hpp"
#include "quorvel_core/scene/routing/edge_obstacles.hpp"

namespace quorvel::scene {

void Scene::layout() {
    layout::sizeCards(*root_);
    reparentEdges();
    const std::vector<std::shared_ptr<Node>> nodes = all();
    layout::layoutContactSheets(nodes);
    layout::layoutFlows(nodes);
    routing::updateEdgeObstacles(nodes, obstacleMemory_);
    routing::updateParallelEdgeLanes(nodes);
}

}  // namespace quorvel::scene
