/*
 * Estimates card widths from text length alone, by measuring the strings that card_text builds,
 * adding padding and clamping the sum. Values are measured as stored, so masking hidden fields
 * does not alter a card's width.
 */
#include "quorvel_core/scene/layout/card_width.hpp"

#include "quorvel_core/scene/layout/card_text.hpp"
#include "quorvel_core/text/utf16_length.hpp"

#include <algorithm>

namespace quorvel::scene::layout {

namespace {

// World units around a compact card's text, and its bounds.
constexpr double kCompactPadding = 22;
constexpr double kCompactMinWidth = 72;
constexpr double kCompactMaxWidth = 180;
// World units around a collapsed card's label, and its bounds.
constexpr double kCollapsedPadding = 24;
constexpr double kCollapsedMinWidth = 90;
constexpr double kCollapsedMaxWidth = 320;

}  // namespace

double textWidth(std::string_view utf8) { return kCharAdvance * static_cast<double>(text::utf16Length(utf8)); }

double compactWidth(const TypedNode& card, const types::NodeType& type) {
    double widest = textWidth(cardTitle(card, type));
    for (const types::FieldDef& field : type.fields()) {
        if (showsNoValueText(field.kind())) continue;
        widest = std::max(widest, textWidth(displayValue(card, type, field)));
    }
    // A widest text of 20 units gives 140 + 22 = 162; 5 units give 57, raised to 72, and 30 units
    // give 232, cut to 180.
    return std::clamp(widest + kCompactPadding, kCompactMinWidth, kCompactMaxWidth);
}

double collapsedWidth(const TypedNode& card, const types::NodeType& type) {
    // A label of 10 units gives 70 + 24 = 94, while 9 units give 87, raised to 90.
    return std::clamp(textWidth(collapsedLabel(card, type)) + kCollapsedPadding, kCollapsedMinWidth,
                      kCollapsedMaxWidth);
}

}  // namespace quorvel::scene::layout
