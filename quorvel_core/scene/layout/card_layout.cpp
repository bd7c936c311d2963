#include "quorvel_core/scene/layout/card_layout.hpp"

#include "quorvel_core/fields/data_table.hpp"
#include "quorvel_core/fields/field_visibility.hpp"
#include "quorvel_core/scene/layout/card_metrics.hpp"
#include "quorvel_core/scene/layout/card_text.hpp"
#include "quorvel_core/scene/layout/card_type_facts.hpp"
#include "quorvel_core/scene/layout/card_width.hpp"
#include "quorvel_core/scene/model/mirror_node.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

namespace quorvel::scene::layout {

namespace bj = boost::json;

namespace {

// World units: a card without a type, or of a fixed-height type with
// neither a stored height nor a minimum.
constexpr double kUntypedCardHeight = 40;
// World units: a mirror whose target cannot be found.
constexpr double kUnresolvedMirrorHeight = 48;

// World units of the slots: children start kSlotLeft from the card's left
// edge and stand 6 apart; a row slot needs 10 more on the right; a column
// child is the card's width less 24, but at least 40; an empty slot is 6
// high; 4 separate a slot's top from its first child when it has no caption.
constexpr double kSlotChildGap = 6;
constexpr double kRowSlotRightPad = 10;
constexpr double kColumnChildInset = 24;
constexpr double kColumnChildMinWidth = 40;
constexpr double kEmptySlotHeight = 6;
constexpr double kUncaptionedSlotGap = 4;


void layoutCardAt(TypedNode& card, int depth, TypeFactsCache& types);

// Lays out a card at its nesting depth; a mirror resolves its target first
// and is an empty card 48 high without one.
void layoutNestedCard(TypedNode& card, int depth, TypeFactsCache& types) {
    if (auto* mirror = dynamic_cast<MirrorNode*>(&card)) {
        detail::resolveMirror(*mirror);
        layoutCardAt(*mirror, depth, types);
        if (mirror->targetNode.expired()) mirror->height = kUnresolvedMirrorHeight;
        return;
    }
    layoutCardAt(card, depth, types);
}

// How a parent lays out one slot child: compact or full, and for a column
// child the width it gives first.
struct ChildRequest {
    bool compact = false;
    std::optional<double> width = std::nullopt;

    friend bool operator==(const ChildRequest&, const ChildRequest&) = default;
};

// Lays out the cards in one parent's slots. Row slot children are measured
// while the parent's width is worked out and placed afterwards. A card's
// layout is idempotent, so a child asked for the same layout again within
// one parent layout takes back the width it came to instead of being laid
// out anew: without that, nested row slots would double the work at every
// level.
class SlotChildren {
public:
    SlotChildren(int depth, TypeFactsCache& types) : depth_(depth), types_(types) {}

    void layOut(Node& child, const ChildRequest& request) {
        auto* card = asCard(&child);
        if (card == nullptr) return;
        card->compact = request.compact;
        auto [done, inserted] = done_.try_emplace(card);
        if (!inserted && done->second.request == request) {
            card->width = done->second.width;
            return;
        }
        layoutNestedCard(*card, depth_ + 1, types_);
        done->second = Done{.request = request, .width = card->width};
    }

private:
    struct Done {
        ChildRequest request;
        double width = 0;
    };

    int depth_;
    TypeFactsCache& types_;
    std::unordered_map<const TypedNode*, Done> done_;
};

bool isTopLevelFull(const TypedNode& card) { return !card.fieldId && !card.compact; }

void layoutDataTable(TypedNode& card) {
    const fields::DataTableCardData table = fields::dataTableCardData(*card.values);
    const std::size_t shown = std::min(table.rows.size(), kTableMaxShownRows);
    const double body = table.columns.empty() ? kTableHeadHeight
                                              : kTableHeadHeight + kTableRowHeight * static_cast<double>(shown);
    card.height = body + (table.rows.size() > shown ? kTableFootWithMore : kTableFoot);
}

class FullLayout {
public:
    FullLayout(TypedNode& card, const types::NodeType& type, TypeFacts& facts, int depth, TypeFactsCache& types)
        : card_(card), type_(type), facts_(facts), fields_(facts.fields()), slots_(childrenBySlot(card)),
          children_(depth, types), metrics_(metricsOf(card)) {}

    void run() {
        sizeWidth();
        card_.rows.reserve(fields_.size());
        double y = metrics_.firstRowTop;
        for (FieldFacts& field : fields_) y = addField(field, y);
        card_.height = std::max(y + kSpaceBelowRows, metrics_.headerHeight + kSpaceBelowRows);
    }

private:
    using Children = std::vector<std::shared_ptr<Node>>;

    // The card's children by the slot they sit in, in child order, gathered
    // once: a type may have many slot fields, and asking the card per field
    // would cost fields times children.
    static std::unordered_map<std::string, Children> childrenBySlot(const TypedNode& card) {
        std::unordered_map<std::string, Children> slots;
        for (const std::shared_ptr<Node>& child : card.children()) {
            if (child->fieldId) slots[*child->fieldId].push_back(child);
        }
        return slots;
    }

    const Children& inSlot(const std::string& fieldId) const {
        static const Children kNone;
        const auto found = slots_.find(fieldId);
        return found == slots_.end() ? kNone : found->second;
    }

    bool showsCaptions() const { return !card_.compact && !card_.compactView; }

    // A compact card fits its texts; a full card keeps its stored width as a
    // minimum and grows to fit its row slots.
    void sizeWidth() {
        if (card_.compact) {
            card_.width = compactWidth(card_, type_);
            return;
        }
        double width = card_.width;
        for (FieldFacts& field : fields_) {
            if (field.kind() != "subnodes" || !field.rowFlow()) continue;
            double x = kSlotLeft;
            for (const std::shared_ptr<Node>& child : inSlot(field.id())) {
                children_.layOut(*child, ChildRequest{.compact = true});
                x += child->width + kSlotChildGap;
            }
            width = std::max(width, x + kRowSlotRightPad);
        }
        if (width > card_.width) card_.width = width;
    }

    double addField(FieldFacts& field, double y) {
        if (field.panelOnly() || isHidden(field)) return y;
        const std::string& kind = field.kind();
        if (kind == "subnodes") return addSlot(field, y);
        if (kind == "label") return showsCaptions() ? addRow(std::nullopt, y, kCaptionRowHeight) : y;
        if (kind == "icon") return y;
        return showsValueRow(field, kind) ? addRow(field.id(), y, metrics_.valueRowHeight) : y;
    }

    // The field's id is read before the type, as the visibility rules read them.
    bool isHidden(FieldFacts& field) {
        field.id();
        return facts_.hidesFields() && fields::isFieldHidden(type_, *card_.values, field.def());
    }

    double addRow(std::optional<std::string> id, double y, int height) {
        card_.rows.push_back(TypedRow{.id = std::move(id), .top = y, .height = height});
        return y + height;
    }

    // Sparse fields, and every field of a card with compactView, take a row
    // only when set; with compactView the value that repeats the name is
    // left to the header.
    bool showsValueRow(FieldFacts& field, const std::string& kind) const {
        if (!card_.compactView && !field.sparse()) return true;
        const bj::value* value = card_.values->if_contains(field.id());
        if (isBlankValue(value)) return false;
        if (kind == "bool" && !(value->is_bool() && value->get_bool())) return false;
        return !(card_.compactView && value->is_string() && card_.name && value->get_string() == *card_.name);
    }

    double addSlot(FieldFacts& field, double y) {
        if (field.def().expandedOnly() && !showsCaptions()) return y;
        double top = y;
        if (showsCaptions()) top = addRow(std::nullopt, y, kCaptionRowHeight);
        else top += kUncaptionedSlotGap;
        const std::string& fieldId = field.id();
        const Children& children = inSlot(fieldId);
        const double bottom = field.rowFlow() ? placeRow(children, top) : placeColumn(children, top);
        card_.slotBands.push_back(SlotBand{.top = y, .bottom = bottom, .fieldId = fieldId});
        return bottom;
    }

    double placeRow(const Children& children, double top) {
        if (children.empty()) return top + kEmptySlotHeight;
        double x = kSlotLeft;
        double tallest = 0;
        for (const std::shared_ptr<Node>& child : children) {
            child->x = x;
            child->y = top;
            children_.layOut(*child, ChildRequest{.compact = true});
            x += child->width + kSlotChildGap;
            tallest = std::max(tallest, child->height);
        }
        return top + tallest;
    }

    double placeColumn(const Children& children, double top) {
        if (children.empty()) return top + kEmptySlotHeight;
        const double inner = card_.width - kColumnChildInset;
        const double childWidth = inner < kColumnChildMinWidth ? kColumnChildMinWidth : inner;
        double y = top;
        for (const std::shared_ptr<Node>& child : children) {
            child->x = kSlotLeft;
            child->y = y;
            child->width = childWidth;
            children_.layOut(*child, ChildRequest{.compact = false, .width = childWidth});
            y += child->height + kSlotChildGap;
        }
        return y;
    }

    TypedNode& card_;
    const types::NodeType& type_;
    TypeFacts& facts_;
    std::vector<FieldFacts>& fields_;
    std::unordered_map<std::string, Children> slots_;
    SlotChildren children_;
    const CardMetrics& metrics_;
};

void layoutCardAt(TypedNode& card, int depth, TypeFactsCache& types) {
    if (depth > kMaxCardNesting) {
        throw CardNestingError("cards nested deeper than " + std::to_string(kMaxCardNesting) + " levels");
    }
    card.rows.clear();
    card.slotBands.clear();
    const std::optional<types::NodeType> type = card.nodeType();
    if (!type) {
        card.height = kUntypedCardHeight;
        return;
    }
    TypeFacts& facts = types.of(*type);
    if (facts.fixedHeight()) {
        if (card.height > 0) return;
        card.height = card.minHeight() > 0 ? card.minHeight() : kUntypedCardHeight;
        return;
    }
    if (card.renderCollapsed()) {
        if (isTopLevelFull(card)) card.width = collapsedWidth(card, *type);
        card.height = metricsOf(card).collapsedHeight;
        return;
    }
    if (card.typeId == "data-table" && isTopLevelFull(card)) {
        layoutDataTable(card);
        return;
    }
    FullLayout(card, *type, facts, depth, types).run();
}

}  // namespace

void layoutCard(TypedNode& card) {
    TypeFactsCache types;
    layoutCard(card, types);
}

void layoutCard(TypedNode& card, TypeFactsCache& types) { layoutNestedCard(card, 0, types); }

}  // namespace quorvel::scene::layout
