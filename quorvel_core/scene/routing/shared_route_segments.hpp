#pragma once

#include "quorvel_core/geometry/axis.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <optional>
#include <utility>
#include <vector>

// Where the routes of different edges run along the same line for a stretch,
// so that the lane pass can spread them apart.
namespace quorvel::scene::routing::detail {

// One straight piece of an edge's route, with snapped coordinates.
struct EdgeRouteSegment {
    const Edge* edge = nullptr;
    geometry::Axis axis = geometry::Axis::x;  // x: a horizontal piece
    double coord = 0;  // the y of a horizontal piece, the x of a vertical one
    double low = 0;    // the smaller coordinate along the piece
    double high = 0;   // the larger one
};

// The piece from p to q of `edge`'s route, its coordinates snapped with
// snapCoord: horizontal when the y values agree within kCoordTolerance, else
// vertical when the x values do. None for a diagonal piece or one shorter
// than 32 units, too short to share a lane.
std::optional<EdgeRouteSegment> edgeRouteSegment(const Edge& edge, geometry::Point p, geometry::Point q);

// Edges whose routes share one line, and how much they share.
struct SharedSegmentGroup {
    geometry::Axis axis = geometry::Axis::x;  // x: a horizontal piece
    std::vector<const Edge*> edges;  // distinct, in order of first appearance
    double score = 0;  // 10000 + 1000 × the number of edges + the shared span (0 to 999)
};

// Every edge with its route, in the order the lane pass routed them.
using EdgeRoutes = std::vector<std::pair<const Edge*, routing::Route>>;

// The groups of edges whose routes run on the same snapped line with pieces
// that overlap by at least 24 units, chained: a piece joins a cluster when it
// starts 24 or more before the furthest end reached so far. Routes of four
// points or more leave out their first and last pieces, which leave and
// enter the end cards. Only clusters of two edges or more form a group; the
// groups come line by line in the order the lines first appear, and along
// each line from low to high.
std::vector<SharedSegmentGroup> sharedRouteSegmentGroups(const EdgeRoutes& routes);

}  // namespace quorvel::scene::routing::detail
