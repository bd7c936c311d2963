#pragma once

#include "quorvel_core/scene/model/node.hpp"
#include "quorvel_core/types/node_type.hpp"
#include "quorvel_core/types/type_registry.hpp"

#include <boost/json/object.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::scene {

// One row of a laid-out card: a value row names its field, a caption row
// has no id. `top` is measured from the card's top, in world units.
struct TypedRow {
    std::optional<std::string> id;
    double top = 0;
    int height = 0;
};

// The vertical band that a shown subnodes slot takes on its card, measured
// from the card's top, in world units.
struct SlotBand {
    double top = 0;
    double bottom = 0;
    std::string fieldId;
};

// A card: a node of a node type, whose fields come from its type and whose
// values are held by field id.
//
// Ownership: `values` and `style` are JSON objects held by reference, so a
// mirror can show the very object of its target card and a node that adopts
// a twin takes over the twin's objects. The style is only kept, never
// changed: cards without one share a single empty object. The registry is shared with the
// scene's loader; it holds no nodes, so no cycle can form through it.
class TypedNode : public Node {
public:
    // A card without values gets a new empty object, one without a style
    // the shared empty style. The card starts outside any slot (no fieldId).
    TypedNode(const NodeInit& init, std::string typeIdOfCard, std::shared_ptr<types::TypeRegistry> typeRegistry,
              std::shared_ptr<boost::json::object> cardValues = nullptr,
              std::shared_ptr<const boost::json::object> cardStyle = nullptr);

    std::string typeId;
    std::shared_ptr<types::TypeRegistry> registry;
    std::shared_ptr<boost::json::object> values;
    std::shared_ptr<const boost::json::object> style;
    bool compactView = false;     // nested cards inside are drawn collapsed
    bool showFieldPorts = false;  // carried for the canvas
    bool compact = false;         // drawn in compact form in its parent's row slot; set by layout
    std::vector<TypedRow> rows;   // rebuilt by every layout
    std::vector<SlotBand> slotBands;

    // The registry's effective type for typeId; none when no type has that
    // id or the card has no registry. May throw TypeDocError from the merge.
    std::optional<types::NodeType> nodeType() const;

    // True when the card is collapsed, or some card among the unbroken chain
    // of card ancestors right above it has compactView set.
    bool renderCollapsed() const;

    // The least height of the card's body in world units: cards that show a
    // secret or an attachment need room for their control.
    double minHeight() const;

    // Whether the card offers the execution port `portName` ("in" for the input).
    bool execPort(std::string_view portName) const;

    // The children placed in the slot of `fieldIdOfSlot`, in child order.
    std::vector<std::shared_ptr<Node>> childrenOfField(std::string_view fieldIdOfSlot) const;

    static constexpr NodeFamily kFamily = NodeFamily::card;
    NodeFamily family() const override { return kFamily; }

protected:
    void adoptState(const Node& twin) override;
};

// The node as a card, or nullptr (nodeAs).
inline TypedNode* asCard(Node* node) { return nodeAs<TypedNode>(node); }
inline const TypedNode* asCard(const Node* node) { return nodeAs<TypedNode>(node); }

}  // namespace quorvel::scene
