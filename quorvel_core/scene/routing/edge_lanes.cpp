/*
 * Moves orthogonal edges that would lie on top of each other into neighbouring lanes. Candidates
 * are first reset and routed, then grouped twice: by having the same two ends, and by sharing a
 * stretch of their routes. Both passes write to one map of plans, where the higher priority wins
 * for an edge. Only at the end are the plans copied to the edges, so no lane given here can
 * influence the routes the grouping is based on.
 */
#include "quorvel_core/scene/routing/edge_lanes.hpp"

#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/scene/routing/shared_route_segments.hpp"

#include <algorithm>

namespace quorvel::scene::routing {

namespace {

constexpr double kLaneSpacing = 10;    // world units between neighbouring lanes
constexpr double kMaxLaneOffset = 36;  // world units either way
// Added to the size of an endpoint group, so two edges between the same ends get priority 1002 and
// three get 1003. A shared segment takes over such an edge only with a higher score.
constexpr double kEndpointPriority = 1000;

bool takesLane(const Edge& edge) {
    return edge.visible && edge.start != edge.end && edge.kind == EdgeKind::orthogonal && edge.waypoints.empty() &&
           edge.laneMode == "fan";
}

// Resets every edge's lane and returns the edges that may get one.
std::vector<Edge*> laneCandidates(const std::vector<std::shared_ptr<Node>>& nodes) {
    std::vector<Edge*> candidates;
    for (const std::shared_ptr<Node>& node : nodes) {
        auto* edge = nodeAs<Edge>(node.get());
        if (edge == nullptr) continue;
        // The reset comes before the takesLane test, so an edge that no longer qualifies, for
        // instance after gaining a waypoint, loses its old lane too.
        edge->routeLaneOffset = 0;
        edge->routeLaneAxis.reset();
        if (takesLane(*edge)) candidates.push_back(edge);
    }
    return candidates;
}

// Edges between the same two ends, grouped in order of first appearance.
void planEndpointGroups(const std::vector<Edge*>& candidates, detail::LanePlans& plans) {
    std::unordered_map<std::string, std::size_t> groupOf;
    std::vector<std::vector<const Edge*>> groups;
    for (const Edge* edge : candidates) {
        // The new index is stored only when the key is new. Keys A, B, A give group 0 with two
        // edges and group 1 with one.
        const auto [found, added] = groupOf.try_emplace(detail::edgeLaneGroupKey(*edge), groups.size());
        if (added) groups.emplace_back();
        groups[found->second].push_back(edge);
    }
    for (const std::vector<const Edge*>& group : groups) {
        // No axis is given, since the ends alone do not tell which line the edges share.
        detail::applyEdgeLaneGroup(group, std::nullopt, kEndpointPriority + static_cast<double>(group.size()), plans);
    }
}

void planSharedSegments(const detail::EdgeRoutes& routes, detail::LanePlans& plans) {
    for (const detail::SharedSegmentGroup& group : detail::sharedRouteSegmentGroups(routes)) {
        // Lanes spread across the shared line.
        detail::applyEdgeLaneGroup(group.edges, geometry::across(group.axis), group.score, plans);
    }
}

}  // namespace

void updateParallelEdgeLanes(const std::vector<std::shared_ptr<Node>>& nodes) {
    const std::vector<Edge*> candidates = laneCandidates(nodes);
    if (candidates.empty()) return;
    detail::EdgeRoutes routes;
    routes.reserve(candidates.size());
    for (const Edge* edge : candidates) routes.emplace_back(edge, routing::computeEdgePoints(*edge));
    detail::LanePlans plans;
    planEndpointGroups(candidates, plans);
    planSharedSegments(routes, plans);
    for (Edge* edge : candidates) {
        const auto plan = plans.find(edge);
        // An edge that no group planned keeps the zero offset and unset axis from the reset.
        if (plan == plans.end()) continue;
        edge->routeLaneOffset = plan->second.offset;
        edge->routeLaneAxis = plan->second.axis;
    }
}

namespace detail {

std::string edgeEndpointLaneKey(const Node& node, const std::optional<std::string>& field, std::string_view anchor) {
    // The "field:" and "anchor:" prefixes keep a field called "left" apart from the anchor "left"
    // on the same node.
    std::string key = node.key() + ":";
    if (field && !field->empty()) return key + "field:" + *field;
    return key + "anchor:" + std::string(anchor);
}

std::string edgeLaneGroupKey(const Edge& edge) {
    const std::string startKey = edgeEndpointLaneKey(*edge.start, edge.startField, edge.startAnchor);
    const std::string endKey = edgeEndpointLaneKey(*edge.end, edge.endField, edge.endAnchor);
    // Sorting the two ends gives an edge from A to B and one from B to A the same key. The pair
    // holds references, so both strings must stay named locals.
    const auto [low, high] = std::minmax(startKey, endKey);
    return std::string(edgeKindText(edge)) + "|" + low + "|" + high;
}

void applyEdgeLaneGroup(std::span<const Edge* const> edges, std::optional<geometry::Axis> axis, double priority,
                        LanePlans& plans) {
    std::vector<const Edge*> distinct;
    for (const Edge* edge : edges) {
        // An edge listed twice would otherwise take two lanes and shift the others off centre.
        if (std::find(distinct.begin(), distinct.end(), edge) == distinct.end()) distinct.push_back(edge);
    }
    if (distinct.size() < 2) return;
    // Ordering by key makes the lanes independent of the order in which the edges arrive.
    std::sort(distinct.begin(), distinct.end(), [](const Edge* a, const Edge* b) { return a->key() < b->key(); });
    const double middle = static_cast<double>(distinct.size() - 1) / 2;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        // Lanes lie evenly around the middle: two edges get -5 and 5, three get -10, 0 and 10.
        // With nine, the outermost would be at -40 and 40 and are held at -36 and 36.
        const double offset =
            std::clamp((static_cast<double>(i) - middle) * kLaneSpacing, -kMaxLaneOffset, kMaxLaneOffset);
        const auto held = plans.find(distinct[i]);
        // On equal priority the earlier plan stays, so the endpoint groups, planned first, win
        // ties against shared segments.
        if (held != plans.end() && !(priority > held->second.priority)) continue;
        plans[distinct[i]] = EdgeLanePlan{axis, offset, priority};
    }
}

}  // namespace detail

}  // namespace quorvel::scene::routing
