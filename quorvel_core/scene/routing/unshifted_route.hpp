#pragma once

#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <functional>
#include <string>

namespace quorvel::scene::routing {

// The orthogonal route of `edge` before its lane offset. `key` names every
// input of the routing but the obstacles; `route` computes it around the
// edge's routeObstacles.
//
// The edge's slot (Edge::unshiftedRoute) answers when its key is the same
// and its obstacles differ from the edge's routeObstacles only in
// rectangles that none of its probes reach: the routing would ask the same
// questions and get the same answers, so its route is the same. Otherwise
// `route` runs with its probes recorded and its result fills the slot.
// When `route` throws, the slot stays as it was.
const Route& unshiftedOrthogonalRoute(const Edge& edge, const std::string& key, const std::function<Route()>& route);

}  // namespace quorvel::scene::routing
