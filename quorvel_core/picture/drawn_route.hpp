#pragma once

#include "quorvel_core/scene/edge.hpp"

#include <vector>

namespace quorvel::picture {

// The route an edge is drawn along, in world coordinates; empty while the
// scene has no routes for its edges.
std::vector<scene::Point> drawnRoute(const scene::Edge& edge);

}  // namespace quorvel::picture
