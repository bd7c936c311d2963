/*
 * Derives port positions from the geometry that the last layout stored on a card, so an answer is
 * only as current as that layout. Field ports sit on the left edge at their row, execution outputs
 * on the right edge, spread downwards in the order the type lists them. Side ports take their
 * height from the header or the node's middle, depending on whether the card draws content.
 */
#include "quorvel_core/scene/layout/card_ports.hpp"

#include "quorvel_core/scene/layout/card_metrics.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <algorithm>

namespace quorvel::scene::layout {

using geometry::Point;

namespace {

// World units between two neighbouring execution outputs.
constexpr double kExecPortSpacing = 24;
// World units: several outputs are centred this far below the header's middle...
constexpr double kExecPortsCentreBelowHeader = 34;
// ...but start no higher than this below the card's top...
constexpr double kExecPortsTopLimit = 36;
// ...and, where the card is tall enough, end this far above its bottom.
constexpr double kExecPortsBottomMargin = 14;

}  // namespace

double headerMidY(const TypedNode& card) { return card.worldY() + metricsOf(card).headerMidY; }

std::optional<Point> fieldInputPortWorld(const TypedNode& card, std::string_view fieldId) {
    const auto row = std::find_if(card.rows.begin(), card.rows.end(),
                                  [&](const TypedRow& candidate) { return candidate.id == fieldId; });
    if (row == card.rows.end()) return std::nullopt;
    // Row tops are relative to the card: a row at top 32 with height 22 puts its port 43 below the
    // card's top.
    return Point{card.worldX(), card.worldY() + row->top + row->height / 2.0};
}

std::vector<types::ExecPortDef> execOutputPortDefs(const TypedNode& card) {
    const std::optional<types::NodeType> type = card.nodeType();
    if (!type) return {};
    return types::execOutputPorts(*type, *card.values);
}

std::optional<Point> execOutputPortWorld(const TypedNode& card, std::string_view portId) {
    if (!card.execPort("out")) return std::nullopt;
    const double right = card.worldX() + card.width;
    const std::vector<types::ExecPortDef> ports = execOutputPortDefs(card);
    // This returns before the id is looked at, so a lone output answers to any id, and a card with
    // an "out" port but an empty list still gets the header position.
    if (ports.size() <= 1) return Point{right, headerMidY(card)};
    const auto found =
        std::find_if(ports.begin(), ports.end(), [&](const types::ExecPortDef& port) { return port.id() == portId; });
    const double index = found == ports.end() ? 0 : static_cast<double>(found - ports.begin());
    const double span = static_cast<double>(ports.size() - 1) * kExecPortSpacing;
    const double top = card.worldY();
    const double upper = top + kExecPortsTopLimit;
    // Three outputs span 48. On a full card 14 + 34 - 24 gives 24, which the upper bound raises to
    // 36, so on a card 100 high the ports sit 36, 60 and 84 below its top.
    const double start = std::max(headerMidY(card) + kExecPortsCentreBelowHeader - span / 2, upper);
    // The limit never drops below `upper`, so on a short card the ports run past the bottom margin
    // instead of moving up towards the header.
    const double limit = std::max(upper, top + card.height - kExecPortsBottomMargin - span);
    return Point{right, std::min(start, limit) + kExecPortSpacing * index};
}

bool drawsContent(const TypedNode& card) {
    if (card.fieldId || card.renderCollapsed() || card.compact) return false;
    const std::optional<types::NodeType> type = card.nodeType();
    return type && types::rendersContent(*type);
}

double nodePortMidY(const Node& node) {
    const auto* card = asCard(&node);
    if (card != nullptr && !drawsContent(*card)) return headerMidY(*card);
    return node.worldY() + node.height / 2;
}

}  // namespace quorvel::scene::layout
