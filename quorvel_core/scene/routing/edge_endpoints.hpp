#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/node.hpp"

#include <optional>
#include <string>
#include <string_view>

// Where an edge leaves its start node and enters its end node, and in which
// direction. An anchor is a side ("left", "right", "top", "bottom") or a
// corner ("top-left", "top-right", "bottom-left", "bottom-right") of a node;
// "auto" is resolved before any of these see it. Positions are world units
// and read the geometry the last layout left; nothing here lays anything out.
namespace quorvel::scene::routing {

// The point of `anchor` on the node: the side ports at nodePortMidY (the
// header's middle of a card that draws no content, else the vertical
// middle), top and bottom at the middle of that side, corners at the
// corner. Any text that is not a side or another corner is "bottom-right".
geometry::Point edgeAnchorPoint(const Node& node, std::string_view anchor);

// The outward unit vector of an anchor: (-1, 0) for "left", (1, 0) for
// "right", (0, -1) for "top", (0, 1) for "bottom", diagonal unit vectors for
// corners; any other text is "bottom-right".
geometry::Point anchorVector(std::string_view anchor);

// The side of `node` that faces `towards`: "right" or "left" when the point
// lies at least as far across as up or down from the node's centre, else
// "bottom" or "top" (ties go to "right" and "bottom").
std::string resolvedEdgeAnchor(const Node& node, geometry::Point towards);

// The two ends of an edge between two different nodes: the points where it
// leaves and enters, and the outward direction at each.
struct EdgeEnds {
    geometry::Point start;
    geometry::Point end;
    geometry::Point startDir;
    geometry::Point endDir;
};

// Resolves both ends of an edge whose start and end differ: a field's port
// when the end names a field its card shows (an exec output on the right for
// the start of an exec edge, a field input on the left otherwise), else the
// edge's anchor at that end, with "auto" decided by the ports of the nodes
// and else by where the other node lies. May throw types::TypeDocError when
// a card's type document has the wrong shape.
EdgeEnds resolveEdgeEnds(const Edge& edge);

namespace detail {

enum class EdgeEnd {
    Start,
    End,
};

// A field's port as an edge end, and the side it implies.
struct FieldEndpointAnchor {
    geometry::Point point;
    std::string side;  // "left" or "right"
};

// The port of `field` on a card as an end of an edge of `role`; none when the
// field is none or empty, the node is not a card, or the card has no such port.
std::optional<FieldEndpointAnchor> endpointFieldAnchor(const Node& node, const std::optional<std::string>& field,
                                                       EdgeEnd end, std::string_view role);

// The edge's anchor at one end with "auto" resolved: the start leaves to the
// right when the edge names an end field, is an exec edge or the start node
// has an output port; the end enters from the left for an exec edge or when
// the end node has an input port; otherwise the side facing the other node's
// centre. Any other anchor stays as it is.
std::string resolvedEndpointAnchor(const Node& node, std::string_view anchor, geometry::Point otherCentre, EdgeEnd end,
                                   const Edge& edge);

// The node offers a data input (hasInput), or it is a card whose type has an
// execution input.
bool hasInputPort(const Node& node);

// The node offers a data output (hasOutput), or it is a card with at least
// one execution output.
bool hasOutputPort(const Node& node);

// The centre of the node's world rectangle.
geometry::Point center(const Node& node);

}  // namespace detail

}  // namespace quorvel::scene::routing
