/*
 * Builds the text blocks for the part of a card below its header. cardBodyBlocks takes one of two
 * paths: a type whose raw JSON names a text field gives the blocks of that one value, and other
 * types give a label and value line per field worth showing. Both paths ask isCodeField whether a
 * value is drawn in monospace, and it is callable from outside so that rows can follow the same
 * rule.
 */
#include "quorvel_core/picture/card_body.hpp"

#include "quorvel_core/fields/field_labels.hpp"
#include "quorvel_core/fields/field_visibility.hpp"
#include "quorvel_core/fields/format_value.hpp"
#include "quorvel_core/picture/markdown_blocks.hpp"
#include "quorvel_core/scene/layout/card_text.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace quorvel::picture {
namespace {

namespace bj = boost::json;

constexpr double kCodeFontSize = 11;
constexpr std::string_view kLabelSeparator = ": ";

// Type and field ids of the fields that hold code, markup or commands.
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> kCodeFields = {{
    {"code-text", "text"},     {"dyx-code", "text"},    {"layout-code", "text"},   {"function", "body"},
    {"sql-select", "value"},   {"sql-select", "where"}, {"sql-select", "having"},  {"sql-where", "value"},
    {"sql-where", "expr"},     {"sql-join", "value"},   {"sql-join", "on"},        {"sql-insert", "value"},
    {"sql-update", "value"},   {"sql-update", "where"}, {"sql-delete", "value"},   {"sql-delete", "where"},
    {"sql-query", "query"},    {"data-source", "query"}, {"action", "query"},      {"action", "command"},
    {"job", "command"},        {"job", "stop"},         {"config", "text"},        {"json-parse", "json"},
    {"table", "viewSql"},      {"doc-style", "extraCss"},
}};

// The field a card's "mono" switch sets, its value else its default.
std::optional<bool> monoSwitch(const scene::TypedNode& card, const types::NodeType& type) {
    // An empty result means that the type has no "mono" field at all, which isCodeField must tell
    // apart from a switch that is off.
    const auto mono = type.field("mono");
    if (!mono) return std::nullopt;
    const bj::value* value = card.values->if_contains("mono");
    // A stored null counts as unset, so the default applies to it as well as to a missing key.
    if (value == nullptr || value->is_null()) value = mono->defaultValue();
    return scene::layout::isTruthy(value);
}

std::optional<types::FieldDef> textField(const types::NodeType& type) {
    // A missing `outputText`, or one that is not a string, leads cardBodyBlocks to the
    // line-per-field path.
    const bj::value* id = type.raw().if_contains("outputText");
    if (id == nullptr || !id->is_string()) return std::nullopt;
    return type.field(std::string(id->get_string()));
}

std::vector<TextBlock> textBlocks(const scene::TypedNode& card, const types::NodeType& type,
                                  const types::FieldDef& field, std::size_t maxBlocks) {
    const bj::value* value = card.values->if_contains(field.id());
    if (scene::layout::isBlankValue(value)) return {};
    const std::string text = value->is_string() ? std::string(value->get_string()) : fields::formatFieldValue(*value);
    // This test comes before the code test, so a markdown card ignores its "mono" switch here.
    // maxBlocks limits only this path, as the two below return a single block.
    if (type.id() == "markdown") return markdownBlocks(text, maxBlocks);
    if (isCodeField(card, type, field)) return {TextBlock{{TextRun{text, false, false, true}}, kCodeFontSize, 0, true}};
    return {TextBlock{{TextRun{text}}}};
}

bool showsLine(const scene::TypedNode& card, const types::NodeType& type, const types::FieldDef& field) {
    return !scene::layout::showsNoValueText(field.kind()) && !field.panelOnly() &&
           !fields::isFieldHidden(type, *card.values, field) &&
           !scene::layout::isBlankValue(card.values->if_contains(field.id()));
}

std::vector<TextBlock> fieldLines(const scene::TypedNode& card, const types::NodeType& type, std::size_t maxBlocks) {
    std::vector<TextBlock> lines;
    for (const types::FieldDef& field : type.fields()) {
        // The limit counts lines made, not fields visited, so skipped fields use up none of it,
        // and a limit of 0 gives no lines.
        if (lines.size() >= maxBlocks) break;
        if (!showsLine(card, type, field)) continue;
        const std::string value =
            scene::layout::displayValue(card, type, field, scene::layout::HiddenValues::masked);
        TextRun label{fields::fieldLabelFor(type, field, *card.values) + std::string(kLabelSeparator)};
        label.italic = true;
        TextRun shown{value};
        shown.mono = isCodeField(card, type, field);
        lines.push_back(TextBlock{{std::move(label), std::move(shown)}});
    }
    return lines;
}

}  // namespace

std::vector<TextBlock> cardBodyBlocks(const scene::TypedNode& card, const types::NodeType& type,
                                      std::size_t maxBlocks) {
    if (const auto field = textField(type)) return textBlocks(card, type, *field, maxBlocks);
    return fieldLines(card, type, maxBlocks);
}

bool isCodeField(const scene::TypedNode& card, const types::NodeType& type, const types::FieldDef& field) {
    const std::string typeId = type.id();
    const std::string fieldId = field.id();
    // For the card's text field the switch decides in both directions: when it is off the answer
    // is false even if kCodeFields lists the field. Without a "mono" field, and for the card's
    // other fields, the table decides.
    if (const auto text = textField(type); text && text->id() == fieldId) {
        if (const std::optional<bool> mono = monoSwitch(card, type)) return *mono;
    }
    return std::any_of(kCodeFields.begin(), kCodeFields.end(),
                       [&](const auto& code) { return code.first == typeId && code.second == fieldId; });
}

}  // namespace quorvel::picture
