#pragma once

#include "quorvel_core/scene/model/scene.hpp"

#include <string>

namespace quorvel::picture {

// The geometry of a laid-out scene as one compact JSON object and a line
// feed, for tools that read where things are:
//   {"nodes":[{"key","kind","x","y","width","height"}...],
//    "edges":[{"key","start","end","points":[[x,y]...]}...]}
// Nodes are every node of the walk but the root and the edges, in walk
// order; `kind` is the record type (recordKind); x and y are world
// coordinates. Edges come in walk order with their ends' keys and their
// drawn route in world coordinates.
std::string sceneGeometryJson(const scene::Scene& scene);

}  // namespace quorvel::picture
