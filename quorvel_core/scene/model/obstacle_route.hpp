#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::scene {

// A region from which a routing took the obstacles nearest to `centre`:
// one that overlaps it counts only within `cutoff` (a squared distance from
// the centre to the obstacle's centre), the farthest it took, or infinity
// when it took every one.
struct RegionProbe {
    geometry::Rect region;
    geometry::Point centre;
    double cutoff = 0;
};

// Where a routing looked at its obstacles: a box around every segment it
// tested against them, the regions it took obstacles from, and whether it
// used all of them at once (its grid held every obstacle).
struct ObstacleProbes {
    std::vector<geometry::Rect> boxes = {};
    std::vector<RegionProbe> regions = {};
    bool everyObstacle = false;
};

// An orthogonal route before its lane offset, with what it was computed
// from: `key` names every input but the obstacles, which are kept as they
// were (their numbers in the scene, ascending, and their rectangles), and
// `probes` says where the routing looked at them. An obstacle that changes
// away from every probe cannot change a single answer the routing got, so
// the route stays valid for the new obstacles.
struct ObstacleRoute {
    std::string key = {};
    std::vector<std::size_t> obstacleNumbers = {};
    std::vector<geometry::Rect> obstacles = {};
    ObstacleProbes probes = {};
    std::vector<geometry::Point> route = {};
};

}  // namespace quorvel::scene
