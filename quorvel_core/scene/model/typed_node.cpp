/*
 * Implements the card node: its construction, the questions other code asks about its type and
 * slots, and the takeover of a twin's state. Type questions go through nodeType, which asks the
 * registry anew on each call, so a changed typeId or registry takes effect without any cache to
 * refresh. Constructors replace missing JSON objects, which lets execPort dereference values
 * without a test.
 */
#include "quorvel_core/scene/model/typed_node.hpp"

#include "quorvel_core/types/exec_ports.hpp"

namespace quorvel::scene {

namespace {

// World units: the least body height of a card holding a secret or an attachment.
constexpr double kControlCardMinHeight = 44;

// Values can be changed through the card, so each card without them needs an object of its own,
// unlike the style below.
std::shared_ptr<boost::json::object> orNewObject(std::shared_ptr<boost::json::object> object) {
    return object ? std::move(object) : std::make_shared<boost::json::object>();
}

// One empty object for every card without a style: a large scene would
// otherwise allocate and free one per card.
std::shared_ptr<const boost::json::object> orEmptyStyle(std::shared_ptr<const boost::json::object> style) {
    // Sharing works because the object is const: no card can write through its pointer into
    // another card's style.
    static const auto empty = std::make_shared<const boost::json::object>();
    return style ? std::move(style) : empty;
}

}  // namespace

TypedNode::TypedNode(const NodeInit& init, std::string typeIdOfCard, std::shared_ptr<types::TypeRegistry> typeRegistry,
                     std::shared_ptr<boost::json::object> cardValues,
                     std::shared_ptr<const boost::json::object> cardStyle)
    : Node(init),
      typeId(std::move(typeIdOfCard)),
      registry(std::move(typeRegistry)),
      values(orNewObject(std::move(cardValues))),
      style(orEmptyStyle(std::move(cardStyle))) {}

std::optional<types::NodeType> TypedNode::nodeType() const {
    if (!registry) return std::nullopt;
    return registry->effective(typeId);
}

bool TypedNode::renderCollapsed() const {
    if (collapsed) return true;
    for (const Node* at = parent(); at != nullptr; at = at->parent()) {
        const TypedNode* card = asCard(at);
        // A parent that is not a card ends the search, so a compactView card further out has no
        // effect. With card A (compactView) holding card B holding card C, both B and C are
        // collapsed; put a non-card node between A and B and neither is.
        if (card == nullptr) return false;
        if (card->compactView) return true;
    }
    return false;
}

double TypedNode::minHeight() const {
    return typeId == "secret" || typeId == "attachment" ? kControlCardMinHeight : 0;
}

bool TypedNode::execPort(std::string_view portName) const {
    const std::optional<types::NodeType> type = nodeType();
    // The local optional owns the type, so the pointer passed on is valid just for this call. An
    // unknown type is passed as null.
    return types::hasExecPort(type ? &*type : nullptr, portName, *values);
}

std::vector<std::shared_ptr<Node>> TypedNode::childrenOfField(std::string_view fieldIdOfSlot) const {
    std::vector<std::shared_ptr<Node>> inSlot;
    for (const std::shared_ptr<Node>& child : children()) {
        if (child->fieldId == fieldIdOfSlot) inSlot.push_back(child);
    }
    return inSlot;
}

void TypedNode::adoptState(const Node& twin) {
    Node::adoptState(twin);
    const auto& card = static_cast<const TypedNode&>(twin);
    typeId = card.typeId;
    registry = card.registry;
    values = card.values;
    style = card.style;
    compactView = card.compactView;
    showFieldPorts = card.showFieldPorts;
    // The layout results describe the card before the takeover, so they are dropped instead of
    // copied from the twin. Until the next layout the card has no rows or slot bands.
    compact = false;
    rows.clear();
    slotBands.clear();
}

}  // namespace quorvel::scene
