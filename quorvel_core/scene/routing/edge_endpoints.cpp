/*
 * Turns each end of an edge into a point and an outward direction for the router. Every end is
 * resolved in the same order: a field's port if the card has one, then the edge's explicit anchor,
 * then for "auto" the ports of the node, and last the side facing the other node. The side names
 * produced along the way feed both edgeAnchorPoint and anchorVector, so the point and its
 * direction agree.
 */
#include "quorvel_core/scene/routing/edge_endpoints.hpp"

#include "quorvel_core/scene/layout/card_ports.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <cmath>
#include <numbers>

namespace quorvel::scene::routing {

using geometry::Point;

namespace {

// About 0.7071, the length of each component of a diagonal unit vector: 0.5 + 0.5 under the root
// gives 1.
constexpr double kDiagonal = std::numbers::sqrt2 / 2;

const TypedNode* asCard(const Node& node) { return dynamic_cast<const TypedNode*>(&node); }

// An empty field name counts as no field, so such an end falls back to its anchor.
bool hasField(const std::optional<std::string>& field) { return field && !field->empty(); }

// The field anchor of one end, or the point and direction of its anchor.
struct ResolvedEnd {
    Point point;
    Point direction;
};

ResolvedEnd resolveEnd(const Node& node, const std::optional<std::string>& field, std::string_view anchor,
                       const Node& other, detail::EdgeEnd end, const Edge& edge) {
    // A field port overrides the edge's anchor, even an explicit one. When the card has no port
    // for the field, control drops to the anchor below, so an end is resolved either way.
    if (auto port = detail::endpointFieldAnchor(node, field, end, edge.role)) {
        return {port->point, anchorVector(port->side)};
    }
    const std::string side = detail::resolvedEndpointAnchor(node, anchor, detail::center(other), end, edge);
    return {edgeAnchorPoint(node, side), anchorVector(side)};
}

}  // namespace

// The world position is the node's top-left corner and y grows downwards. A node at (100, 50) of
// 80 by 40 has "top" at (140, 50), "bottom" at (140, 90) and "bottom-right" at (180, 90).
Point edgeAnchorPoint(const Node& node, std::string_view anchor) {
    const double x = node.worldX();
    const double y = node.worldY();
    if (anchor == "left") return {x, layout::nodePortMidY(node)};
    if (anchor == "right") return {x + node.width, layout::nodePortMidY(node)};
    if (anchor == "top") return {x + node.width / 2, y};
    if (anchor == "bottom") return {x + node.width / 2, y + node.height};
    if (anchor == "top-left") return {x, y};
    if (anchor == "top-right") return {x + node.width, y};
    if (anchor == "bottom-left") return {x, y + node.height};
    return {x + node.width, y + node.height};
}

Point anchorVector(std::string_view anchor) {
    if (anchor == "left") return {-1, 0};
    if (anchor == "right") return {1, 0};
    if (anchor == "top") return {0, -1};
    if (anchor == "bottom") return {0, 1};
    if (anchor == "top-left") return {-kDiagonal, -kDiagonal};
    if (anchor == "top-right") return {kDiagonal, -kDiagonal};
    if (anchor == "bottom-left") return {-kDiagonal, kDiagonal};
    return {kDiagonal, kDiagonal};
}

std::string resolvedEdgeAnchor(const Node& node, Point towards) {
    const Point centre = detail::center(node);
    const double dx = towards.x - centre.x;
    const double dy = towards.y - centre.y;
    // An offset of (30, -30) gives "right" because ties go across, and (10, -40) gives "top".
    // Coinciding centres, with both offsets 0, also give "right".
    if (std::abs(dx) >= std::abs(dy)) return dx >= 0 ? "right" : "left";
    return dy >= 0 ? "bottom" : "top";
}

// Dereferences both nodes without a test, so the edge must have a start and an end. Each end gets
// the other node as the target it may have to face.
EdgeEnds resolveEdgeEnds(const Edge& edge) {
    const ResolvedEnd start =
        resolveEnd(*edge.start, edge.startField, edge.startAnchor, *edge.end, detail::EdgeEnd::Start, edge);
    const ResolvedEnd end = resolveEnd(*edge.end, edge.endField, edge.endAnchor, *edge.start, detail::EdgeEnd::End, edge);
    return {start.point, end.point, start.direction, end.direction};
}

namespace detail {

std::optional<FieldEndpointAnchor> endpointFieldAnchor(const Node& node, const std::optional<std::string>& field,
                                                       EdgeEnd end, std::string_view role) {
    const TypedNode* card = asCard(node);
    if (card == nullptr || !hasField(field)) return std::nullopt;
    // Only the start of an exec edge looks for an output port. Its end, and both ends of an edge
    // of another role, use the field's input port on the left.
    if (end == EdgeEnd::Start && role == "exec") {
        const std::optional<Point> port = layout::execOutputPortWorld(*card, *field);
        if (!port) return std::nullopt;
        return FieldEndpointAnchor{*port, "right"};
    }
    const std::optional<Point> port = layout::fieldInputPortWorld(*card, *field);
    if (!port) return std::nullopt;
    return FieldEndpointAnchor{*port, "left"};
}

std::string resolvedEndpointAnchor(const Node& node, std::string_view anchor, Point otherCentre, EdgeEnd end,
                                   const Edge& edge) {
    if (anchor != "auto") return std::string(anchor);
    const bool exec = edge.role == "exec";
    // Ports are asked before positions, so a start node with an output is left on the right even
    // when the other node lies to its left.
    if (end == EdgeEnd::Start && (edge.endField || exec || hasOutputPort(node))) return "right";
    if (end == EdgeEnd::End && (exec || hasInputPort(node))) return "left";
    return resolvedEdgeAnchor(node, otherCentre);
}

bool hasInputPort(const Node& node) {
    // The flag answers first, which spares the card's type lookup when it is set.
    if (node.hasInput) return true;
    const TypedNode* card = asCard(node);
    return card != nullptr && card->execPort("in");
}

bool hasOutputPort(const Node& node) {
    if (node.hasOutput) return true;
    const TypedNode* card = asCard(node);
    return card != nullptr && card->execPort("out");
}

Point center(const Node& node) { return {node.worldX() + node.width / 2, node.worldY() + node.height / 2}; }

}  // namespace detail

}  // namespace quorvel::scene::routing
