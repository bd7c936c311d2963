/*
 * Builds edges between two nodes and keeps their text options within known sets of names. The
 * constructor replaces unknown roles, anchors and lane modes with defaults, while an unknown kind
 * is kept as text beside EdgeKind::other. An edge shares ownership of both end nodes and also
 * holds route state, which is dropped when it takes over another edge's fields and ends.
 */
#include "quorvel_core/scene/model/edge.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace quorvel::scene {

using geometry::Point;

namespace {

constexpr std::array<std::string_view, 4> kRoles = {"data", "exec", "reference", "transition"};
constexpr std::array<std::string_view, 9> kAnchors = {"auto",     "left",      "right",       "top",         "bottom",
                                                      "top-left", "top-right", "bottom-left", "bottom-right"};
constexpr std::array<std::string_view, 2> kLaneModes = {"fan", "merge"};

// `value` when it is one of `kept` (compared exactly), else `fallback`.
template <std::size_t N>
std::string normalized(const std::string& value, const std::array<std::string_view, N>& kept,
                       std::string_view fallback) {
    // The comparison is exact, so "Data" or an empty string counts as unknown and gives the
    // fallback.
    const bool known = std::find(kept.begin(), kept.end(), value) != kept.end();
    return std::string(known ? std::string_view(value) : fallback);
}

std::string normalizeRole(const std::string& role) { return normalized(role, kRoles, "data"); }

std::string normalizeAnchor(const std::string& anchor) { return normalized(anchor, kAnchors, "auto"); }

// "auto" is not in kLaneModes, yet it survives because it is also the fallback.
std::string normalizeLaneMode(const std::string& mode) { return normalized(mode, kLaneModes, "auto"); }

constexpr std::array<std::pair<EdgeKind, std::string_view>, 3> kKindNames = {
    {{EdgeKind::bezier, "bezier"}, {EdgeKind::orthogonal, "orthogonal"}, {EdgeKind::line, "line"}}};

}  // namespace

// Both directions read kKindNames, so a new kind needs just one entry there. The original text is
// lost in EdgeKind::other, so the caller has to keep it in `otherKind` for edgeKindText to return.
EdgeKind edgeKindNamed(std::string_view text) {
    for (const auto& [kind, name] : kKindNames) {
        if (name == text) return kind;
    }
    return EdgeKind::other;
}

std::string_view edgeKindText(const EdgeFields& fields) {
    for (const auto& [kind, name] : kKindNames) {
        if (kind == fields.kind) return name;
    }
    return fields.otherKind;
}

// Only the namespace, id, name and z-index are taken from `init`; the numbers between them are set
// to zero.
Edge::Edge(std::shared_ptr<Node> startNode, std::shared_ptr<Node> endNode, const NodeInit& init, EdgeFields fields)
    : Node(NodeInit{init.namespaceName, init.id, init.name, 0, 0, 0, 0, init.zIndex}),
      EdgeFields(std::move(fields)),
      start(std::move(startNode)),
      end(std::move(endNode)) {
    // A throw here skips ~Edge, as the object is not yet complete; the members already built are
    // still destroyed.
    if (!start || !end) throw std::invalid_argument("Edge: both ends are required");
    role = normalizeRole(role);
    startAnchor = normalizeAnchor(startAnchor);
    endAnchor = normalizeAnchor(endAnchor);
    laneMode = normalizeLaneMode(laneMode);
}

Edge::~Edge() {
    // Moving the ends out leaves both members empty, so their own destruction releases nothing and
    // releaseNodes handles the edge's references.
    std::shared_ptr<Node> ends[] = {std::move(start), std::move(end)};
    detail::releaseNodes(ends);
}

void Edge::clearRouteObstacles() {
    routeObstacles.clear();
    routeObstacleNumbers.clear();
    routeObstacleWindow.reset();
    obstacleKey.clear();
}

void Edge::adoptState(const Node& twin) {
    Node::adoptState(twin);
    // The cast is unchecked, so `twin` must be an Edge.
    const auto& edge = static_cast<const Edge&>(twin);
    static_cast<EdgeFields&>(*this) = edge;
    start = edge.start;
    end = edge.end;
    // What follows was worked out for the former ends and fields, so it is reset, not copied from
    // the twin; a kept route could belong to other nodes.
    clearRouteObstacles();
    routeLaneOffset = 0;
    routeLaneAxis.reset();
    routeCache_.clear();
    unshiftedRoute_.reset();
}

}  // namespace quorvel::scene
