/*
 * Builds the text from the bottom up: small helpers format one coordinate, kind or value, nodeLine
 * and edgeLine assemble a record's line from them, and sceneText puts ready lines under a counts
 * line. The node's kind is worked out first, because it is both printed and used by valueItems to
 * decide whether a cipher is masked. The functions share no state and only append to strings, so
 * the order of the appends is the order of the fields on the line.
 */
#include "quorvel_mcp/tools/scene_text.hpp"

#include "quorvel_mcp/tools/text_join.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/utf16_prefix.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// Limits the items taken from "values"; the item made from the node's own "text" comes on top of
// it.
constexpr std::size_t kMaxShownValues = 6;
// The limit given to utf16Prefix for one value; the key, the '=' and the ellipsis are not counted.
constexpr std::size_t kMaxValueUnits = 60;
// From here on every double is a whole number, so rounding to tenths changes
// nothing, and multiplying by ten could overflow.
constexpr double kAlwaysWhole = 4503599627370496.0;  // 2^52

// Tenths are precise enough to place a node and keep the line short. Whole
// results read as integers (120, not 120.0).
void appendWorldCoordinate(std::string& out, double value) {
    // 12.34 becomes 123.4, then 123, then 12.3; halves go away from zero, so 0.25 becomes 0.3.
    double rounded = std::abs(value) < kAlwaysWhole ? std::round(value * 10) / 10 : value;
    rounded += 0.0;  // -0.04 rounds to -0.0, which would read "-0"
    // The largest finite double has 309 digits before the point, so any result fits with its sign
    // and the error code needs no check.
    std::array<char, 512> buffer;
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // hence "12.3" and "120"; the fixed format keeps large values from turning into exponents.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed);
    out.append(buffer.data(), result.ptr);
}

void appendWithoutLineFeeds(std::string& out, std::string_view text) {
    // Remembers where the new text begins, so that what the caller already wrote is left alone.
    // One byte replaces one byte, and a line feed byte never occurs inside a multi-byte UTF-8
    // character.
    const std::size_t start = out.size();
    out += text;
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\n', ' ');
}

// A record of type "typed" is named by its typeId: type "typed" with typeId "task" gives "task",
// while type "secret" gives "secret". The masking in valueItems compares this result, so it covers
// both forms.
std::string kindOf(const bj::object& node) {
    const bj::value* type = node.if_contains("type");
    const bool isCard = type && type->is_string() && type->get_string() == "typed";
    return json::textFormOf(node, isCard ? "typeId" : "type");
}

// Lists and objects would not fit on one line; null says nothing.
bool isShownValue(const bj::value& value) { return !value.is_null() && !value.is_array() && !value.is_object(); }

std::string shownValue(std::string_view key, const bj::value& value) {
    std::string item(key);
    item += '=';
    const std::string text = json::textForm(value);
    // A view into `text`, which must therefore stay alive until the item is built. Being a prefix,
    // it is shorter in bytes exactly when something was cut, and that decides on the ellipsis.
    const std::string_view kept = text::utf16Prefix(text, kMaxValueUnits);
    appendWithoutLineFeeds(item, kept);
    if (kept.size() < text.size()) item += "…";
    return item;
}

// Items follow the stored order of "values", with the text item in front. Values that are skipped
// do not use up the limit, and a "values" that is not an object still lets the text through.
std::vector<std::string> valueItems(const bj::object& node, std::string_view kind) {
    std::vector<std::string> items;
    const bj::value* values = node.if_contains("values");
    if (values && values->is_object()) {
        for (const auto& entry : values->get_object()) {
            if (!isShownValue(entry.value())) continue;
            // A secret's cipher is hidden; placing its mark never ends the list.
            if (kind == "secret" && entry.key() == "cipher") {
                items.emplace_back("cipher=•••");
                continue;
            }
            items.push_back(shownValue(entry.key(), entry.value()));
            // Tested only after an ordinary value, with >= because a mark may already have filled
            // the list: five values, the cipher and one more value give seven items. A cipher
            // stored after six shown values is not reached.
            if (items.size() >= kMaxShownValues) break;
        }
    }
    // A shape's own text leads, whole: it is what the shape says.
    const bj::value* text = node.if_contains("text");
    if (text && !text->is_null()) {
        std::string item = "text=";
        appendWithoutLineFeeds(item, json::textForm(*text));
        // Inserted after the loop, so the text neither counts towards the limit nor is cut at
        // kMaxValueUnits.
        items.insert(items.begin(), std::move(item));
    }
    return items;
}

}  // namespace

std::string nodeLine(const bj::object& node, std::optional<std::string_view> parentKey,
                     std::optional<io::WorldPoint> parentOrigin) {
    const std::string kind = kindOf(node);
    std::string line = io::nodeKey(node);
    line += " | ";
    line += kind;
    if (const bj::value* name = node.if_contains("name")) {
        const std::string shownName = json::textForm(*name);
        if (!shownName.empty()) line += " «" + shownName + "»";
    }
    line += " | ";
    // Stored coordinates are relative to the parent, so the parent's world origin is added;
    // without one, a default WorldPoint is used.
    const io::WorldPoint origin = parentOrigin.value_or(io::WorldPoint{});
    appendWorldCoordinate(line, origin.x + io::coordinateOf(node, "x"));
    line += ',';
    appendWorldCoordinate(line, origin.y + io::coordinateOf(node, "y"));
    line += ' ';
    line += json::textFormOf(node, "width");
    line += "×";
    line += json::textFormOf(node, "height");
    if (parentKey) {
        line += " ⊂ ";
        line += *parentKey;
    }
    const std::vector<std::string> items = valueItems(node, kind);
    if (!items.empty()) {
        line += " | ";
        appendJoined(line, items, ", ");
    }
    return line;
}

// The fullest form is "edge e1: a → b [role] → field «label»". A null role, target field or label
// counts as absent, and an empty label is left out too.
std::string edgeLine(const bj::object& edge) {
    std::string line = "edge ";
    line += json::textFormOf(edge, "id");
    line += ": ";
    line += json::textFormOf(edge, "start");
    line += " → ";
    line += json::textFormOf(edge, "end");
    const bj::value* role = edge.if_contains("role");
    if (role && !role->is_null()) line += " [" + json::textForm(*role) + "]";
    const bj::value* endField = edge.if_contains("endField");
    if (endField && !endField->is_null()) line += " → " + json::textForm(*endField);
    const bj::value* label = edge.if_contains("label");
    const std::string shownLabel = label && !label->is_null() ? json::textForm(*label) : std::string();
    if (!shownLabel.empty()) line += " «" + shownLabel + "»";
    return line;
}

std::string countsLine(std::size_t nodeLines, std::size_t edgeLines) {
    std::string line = "узлов: " + std::to_string(nodeLines);
    if (edgeLines > 0) line += ", рёбер: " + std::to_string(edgeLines);
    return line;
}

std::string sceneText(const std::vector<std::string>& nodeLines, const std::vector<std::string>& edgeLines) {
    std::string text = countsLine(nodeLines.size(), edgeLines.size());
    // Each line costs its length plus one byte for its line feed, so lines of 10 and 20 bytes add
    // 32; reserving the sum spares the loop below any reallocation.
    std::size_t size = text.size();
    for (const auto* lines : {&nodeLines, &edgeLines})
        for (const auto& line : *lines) size += line.size() + 1;
    text.reserve(size);
    for (const auto* lines : {&nodeLines, &edgeLines}) {
        for (const auto& line : *lines) {
            text += '\n';
            text += line;
        }
    }
    return text;
}

}  // namespace quorvel::mcp
