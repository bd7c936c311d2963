#pragma once

#include "quorvel_core/scene/model/typed_node.hpp"
#include "quorvel_core/types/field_def.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <boost/json/value.hpp>

#include <optional>
#include <string>

namespace quorvel::scene::layout {

// The texts a card shows, computed from its type and values alone. `type`
// is the card's effective type. All throw types::TypeDocError when the type
// document has a key of the wrong JSON type.

// Field kinds that show no value text: slots, captions and the icon.
bool showsNoValueText(const std::string& kind);

// Whether a card value is left empty: absent (nullptr), null or "".
bool isBlankValue(const boost::json::value* value);

// Whether a card value counts as set: not absent (nullptr) or null, not
// false, a number other than 0 and NaN, a non-empty text, or any array or
// object.
bool isTruthy(const boost::json::value* value);

// Whether a text shows the values of hidden fields (fields::isHiddenField).
// The layout sizes cards by the stored values, as the canvas does; a picture
// shows the mark instead.
enum class HiddenValues { asStored, masked };

// The text of a field's row: "✓" or "✗" for a bool value kind, "—" for a
// value that is absent, null or "", the hidden-value mark for a hidden field
// when masked, else the value written by formatFieldValue at the card row's
// length.
std::string displayValue(const TypedNode& card, const types::NodeType& type, const types::FieldDef& field,
                         HiddenValues hidden = HiddenValues::asStored);

// The card's name when it is not empty, else the type's name, else "".
std::string cardTitle(const TypedNode& card, const types::NodeType& type);

// The trimmed text of the first "icon" field whose value is a text that is
// not blank; none when there is no such field.
std::optional<std::string> cardIcon(const TypedNode& card, const types::NodeType& type);

// The one line a collapsed card shows: the icon (unless it names an asset),
// then the shown values (labels for bool fields that are set), joined by
// two spaces; the card's name, else the type's name, else "" when that is empty.
std::string collapsedLabel(const TypedNode& card, const types::NodeType& type,
                           HiddenValues hidden = HiddenValues::asStored);

}  // namespace quorvel::scene::layout
