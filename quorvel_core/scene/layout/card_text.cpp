/*
 * Turns a card's stored values into the strings it shows, which also serve to measure it. One path
 * writes a single field's row, the other condenses the shown fields into one line, and both use
 * the same tests for blank, set and hidden values. Values are looked up by field id; an absent one
 * is passed on as nullptr, which the blank and truth tests accept, so they must run before a value
 * is dereferenced.
 */
#include "quorvel_core/scene/layout/card_text.hpp"

#include "quorvel_core/fields/field_labels.hpp"
#include "quorvel_core/fields/field_visibility.hpp"
#include "quorvel_core/fields/format_value.hpp"
#include "quorvel_core/fields/hidden_value.hpp"
#include "quorvel_core/fields/output_kind.hpp"
#include "quorvel_core/text/join.hpp"
#include "quorvel_core/text/trim.hpp"

#include <cmath>
#include <vector>

namespace quorvel::scene::layout {

namespace bj = boost::json;

namespace {

constexpr std::string_view kChecked = "✓";
constexpr std::string_view kUnchecked = "✗";
constexpr std::string_view kNoValue = "—";
// UTF-16 units of one value in a collapsed card's line.
constexpr std::size_t kCollapsedValueLength = 36;
constexpr std::string_view kCollapsedSeparator = "  ";
// An icon with this prefix names an image asset, which a one-line label cannot show.
constexpr std::string_view kAssetIconPrefix = "asset:";

const bj::value* valueOf(const TypedNode& card, const types::FieldDef& field) {
    return card.values->if_contains(field.id());
}

bool masks(HiddenValues hidden, const types::NodeType& type, const types::FieldDef& field) {
    return hidden == HiddenValues::masked && fields::isHiddenField(type.id(), field);
}

}  // namespace

bool showsNoValueText(const std::string& kind) { return kind == "subnodes" || kind == "label" || kind == "icon"; }

bool isBlankValue(const bj::value* value) {
    return value == nullptr || value->is_null() || (value->is_string() && value->get_string().empty());
}

bool isTruthy(const bj::value* value) {
    if (value == nullptr) return false;
    switch (value->kind()) {
    case bj::kind::null: return false;
    case bj::kind::bool_: return value->get_bool();
    case bj::kind::int64: return value->get_int64() != 0;
    case bj::kind::uint64: return value->get_uint64() != 0;
    // NaN compares unequal to 0, so it needs its own test to count as not set.
    case bj::kind::double_: return value->get_double() != 0 && !std::isnan(value->get_double());
    case bj::kind::string: return !value->get_string().empty();
    case bj::kind::array:
    case bj::kind::object: return true;
    }
    return false;
}

std::string displayValue(const TypedNode& card, const types::NodeType& type, const types::FieldDef& field,
                         HiddenValues hidden) {
    const bj::value* value = valueOf(card, field);
    // Tested before the blank check, so a bool with no stored value shows the unchecked mark and
    // not the dash.
    if (fields::fieldValueKind(&type, *card.values, field) == "bool") {
        return std::string(isTruthy(value) ? kChecked : kUnchecked);
    }
    // Past this point the value is neither nullptr nor null, so it can be dereferenced below. As
    // the check comes before masking, an empty hidden field shows the dash, not the mark.
    if (isBlankValue(value)) return std::string(kNoValue);
    if (masks(hidden, type, field)) return std::string(fields::kHiddenValueMark);
    return fields::formatFieldValue(*value);
}

std::string cardTitle(const TypedNode& card, const types::NodeType& type) {
    if (card.name && !card.name->empty()) return *card.name;
    return type.name().value_or("");
}

std::optional<std::string> cardIcon(const TypedNode& card, const types::NodeType& type) {
    for (const types::FieldDef& field : type.fields()) {
        if (field.kind() != "icon") continue;
        const bj::value* value = valueOf(card, field);
        // A missing, non-text or blank icon value does not end the search; the next icon field
        // gets its turn.
        if (value == nullptr || !value->is_string()) continue;
        const std::string_view icon = text::trimmed(value->get_string());
        if (!icon.empty()) return std::string(icon);
    }
    return std::nullopt;
}

std::string collapsedLabel(const TypedNode& card, const types::NodeType& type, HiddenValues hidden) {
    std::vector<std::string> parts;
    // Only the first usable icon counts: when it names an asset, the label goes without an icon
    // even if a later icon field holds plain text.
    if (std::optional<std::string> icon = cardIcon(card, type); icon && !icon->starts_with(kAssetIconPrefix)) {
        parts.push_back(std::move(*icon));
    }
    for (const types::FieldDef& field : type.fields()) {
        const std::string kind = field.kind();
        if (showsNoValueText(kind) || field.panelOnly() || fields::isFieldHidden(type, *card.values, field)) continue;
        const bj::value* value = valueOf(card, field);
        if (kind == "bool") {
            // A set bool adds its label, since a bare check mark in a joined line would not tell
            // which field it belongs to; an unset one adds nothing.
            if (isTruthy(value)) parts.push_back(fields::fieldLabel(field));
        } else if (!isBlankValue(value)) {
            // The length limit is passed for each value separately, so the joined line as a whole
            // can be longer than 36 units.
            parts.push_back(masks(hidden, type, field) ? std::string(fields::kHiddenValueMark)
                                                       : fields::formatFieldValue(*value, kCollapsedValueLength));
        }
    }
    // An icon "A", a blank text field and a set bool labelled "Loop" give "A  Loop". With no parts
    // at all the title stands in.
    std::string label = text::joined(parts, kCollapsedSeparator);
    return label.empty() ? cardTitle(card, type) : label;
}

}  // namespace quorvel::scene::layout
