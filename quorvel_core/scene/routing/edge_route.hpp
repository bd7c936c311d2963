#pragma once

#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"

namespace quorvel::scene::routing {

// The points along which `edge` is drawn, in world coordinates, from where it
// leaves its start node to where it enters its end node; at least two
// points. This is the route a renderer draws as a polyline.
//
// By the edge's shape, first match:
// - a self loop (start and end the same node): a loop out of the node's right
//   border and back (19 points), or through its waypoints;
// - waypoints: start, the waypoints, end; smoothed into a Catmull-Rom spline
//   (14 points per span) when the kind is bezier (not other);
// - kind orthogonal: orthogonalRoute around the edge's routeObstacles, moved
//   onto its lane by routeLaneOffset along routeLaneAxis;
// - kind line: the two end points;
// - any other kind: a cubic Bézier curve of 21 points.
//
// Reads the geometry that Scene::layout() leaves (positions, sizes, card rows
// and the edge's lane and obstacle fields), so it is meant to be called after
// a layout. The result is kept in the edge's route cache under a key built
// from every input of the shape: calling again without a change returns the
// same list object without routing; a moved end, a changed anchor, lane or
// obstacle set routes anew. The reference stays valid until the next call for
// this edge that routes anew, or until the edge adopts a twin.
//
// May throw types::TypeDocError when a card's type document has the wrong
// shape (card layout has thrown the same before).
const Route& computeEdgePoints(const Edge& edge);

}  // namespace quorvel::scene::routing
