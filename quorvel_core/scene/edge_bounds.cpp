// An edge's bounds come from its route, so they are defined above both the
// model and the routers.
#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/scene/routing/route_geometry.hpp"

#include <algorithm>

namespace quorvel::scene {

namespace {

// World units around the route that an edge may paint: arrow heads and wide
// strokes reach beyond the line itself.
constexpr double kBoundsMarginMin = 40;
constexpr double kBoundsMarginPerStroke = 4;

}  // namespace

geometry::Rect Edge::bounds() const {
    const double margin = std::max(kBoundsMarginMin, kBoundsMarginPerStroke * strokeWidth);
    return geometry::expandRect(routing::detail::routeBounds(routing::computeEdgePoints(*this)), margin);
}

}  // namespace quorvel::scene
