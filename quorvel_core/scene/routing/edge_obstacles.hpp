#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/scene/model/node.hpp"
#include "quorvel_core/scene/model/obstacle_memory.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quorvel::scene::routing {

// Gives every orthogonal edge among `nodes` (the scene's nodes in tree order)
// the cards and shapes its route must avoid, and a short signature of them
// that becomes part of the edge's route cache key; every other edge gets
// none and an empty signature.
//
// The obstacles are the visible nodes that are neither edges nor groups,
// numbered in list order, each as its world rectangle grown by 14 units
// (routing::inflateRect). An edge takes those that touch or overlap the box
// around its two end nodes widened by 1600 units, leaving out its own ends,
// what they contain and what contains them; routeObstacles lists them by
// ascending number. A grid of 512-unit cells finds them without looking at
// every node for every edge. Rectangles with a NaN or infinite value are
// never obstacles (the router could not use them).
//
// `memory` holds what the last pass over the same scene saw, and is
// replaced by what this one sees. When the tree's shape and its obstacle
// nodes are the same, an edge whose window is the same as last time and
// that no changed obstacle rectangle touches (where it was or where it is)
// keeps what it has: the pass would find the same obstacles. Any other edge
// is placed anew.
void updateEdgeObstacles(const std::vector<std::shared_ptr<Node>>& nodes, ObstacleMemory& memory);

namespace detail {

// A 29-bit hash of an obstacle rectangle's routing key (routing::rectRouteKey):
// the same rectangle gives the same value in every run.
std::uint32_t obstacleKeyHash(const geometry::Rect& rect);

// "o" h1 ":" h2 over the obstacle numbers (ascending) and the key hash of each
// (`keyHashes` indexed by number): h1 folds the key hashes (17, then × 31 +
// hash), h2 the numbers (their count, then × 33 + number), both mod 2^29.
std::string obstacleSignature(std::span<const std::size_t> numbers, std::span<const std::uint32_t> keyHashes);

}  // namespace detail

}  // namespace quorvel::scene::routing
