#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/scene/model/node.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"
#include "quorvel_core/types/exec_ports.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::scene::layout {

// Where a laid-out card's ports are, in world units. They read the geometry
// the last layout left (rows, width, height) and the world position; none
// of them lays anything out. Those that read the type throw
// types::TypeDocError for a type document of the wrong shape.

// The world y of the middle of the card's header.
double headerMidY(const TypedNode& card);

// The data port of a field: the card's left edge at the middle of the
// field's row. None when the field has no row (hidden, skipped, panel, or
// the card is collapsed).
std::optional<geometry::Point> fieldInputPortWorld(const TypedNode& card, std::string_view fieldId);

// The card's execution outputs for its type and values; empty for an
// unknown type.
std::vector<types::ExecPortDef> execOutputPortDefs(const TypedNode& card);

// An execution output on the card's right edge: a single output sits at the
// header's middle; several sit 24 apart, centred 34 below the header's
// middle but starting no higher than 36 below the card's top and, where the
// card is tall enough, ending 14 above its bottom. An unknown id takes the
// first place. None when the card has no execution outputs.
std::optional<geometry::Point> execOutputPortWorld(const TypedNode& card, std::string_view portId);

// Whether the card's body shows the type's rendered content: a full card of
// a content type that is neither in a slot, collapsed, nor inside a card
// (directly or through cards) with compactView.
bool drawsContent(const TypedNode& card);

// The world y at which a node's side ports sit: the header's middle for a
// card that shows no content, the node's vertical middle otherwise.
double nodePortMidY(const Node& node);

}  // namespace quorvel::scene::layout
