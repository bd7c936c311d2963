#pragma once

#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/node.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::scene::routing {

// Spreads orthogonal edges that would be drawn on top of each other onto
// lanes of their own, by setting routeLaneOffset and routeLaneAxis; the
// routing then moves each route by its offset (routing::applyRouteLaneOffset).
//
// Every edge among `nodes` (the scene's nodes in tree order) first gets offset
// 0 and no axis (auto). Only visible orthogonal edges with laneMode "fan",
// without waypoints and between two different nodes take part; they are
// routed (routing::computeEdgePoints, filling their route caches) and then:
// - edges between the same two ends (fields or anchors, either direction)
//   are spread 10 units apart with no axis (auto);
// - edges whose routes run along the same line for 24 units or more are
//   spread 10 units apart across that line (along y for horizontal runs, x
//   for vertical ones), which wins over the first rule.
// Offsets are centred on 0, in the order of the edges' keys, and held within
// 36 units either way. May throw what routing throws.
void updateParallelEdgeLanes(const std::vector<std::shared_ptr<Node>>& nodes);

namespace detail {

// The lane chosen for one edge.
struct EdgeLanePlan {
    std::optional<geometry::Axis> axis;  // none: auto
    double offset = 0;  // world units
    double priority = 0;  // a plan of higher priority replaces this one
};

using LanePlans = std::unordered_map<const Edge*, EdgeLanePlan>;

// The node's key, ":", then "field:" and the field id when the end names a
// field (a non-empty id), else "anchor:" and the end's anchor.
std::string edgeEndpointLaneKey(const Node& node, const std::optional<std::string>& field, std::string_view anchor);

// The edge's kind, "|", the smaller of its two endpoint lane keys, "|", the
// larger: the same for edges between the same two ends in either direction.
std::string edgeLaneGroupKey(const Edge& edge);

// Spreads the distinct edges of one group over lanes 10 units apart, centred
// on 0 in the order of their keys and held within -36 to 36, along `axis`.
// An edge takes the new plan unless it holds one of equal or higher priority.
// Nothing for fewer than two distinct edges.
void applyEdgeLaneGroup(std::span<const Edge* const> edges, std::optional<geometry::Axis> axis, double priority,
                        LanePlans& plans);

}  // namespace detail

}  // namespace quorvel::scene::routing
