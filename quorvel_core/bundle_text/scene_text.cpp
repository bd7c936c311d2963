#include "quorvel_core/bundle_text/scene_text.hpp"

#include "quorvel_core/fields/hidden_value.hpp"
#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/shortened.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace quorvel::bundle_text {
namespace {

namespace bj = boost::json;

constexpr std::size_t kMaxShownValues = 6;
constexpr std::size_t kMaxValueUnits = 60;
// From here on every double is a whole number, so rounding to tenths changes
// nothing, and multiplying by ten could overflow.
constexpr double kAlwaysWhole = 4503599627370496.0;  // 2^52

// Tenths are precise enough to place a node and keep the line short. Whole
// results read as integers (120, not 120.0).
void appendWorldCoordinate(std::string& out, double value) {
    double rounded = std::abs(value) < kAlwaysWhole ? std::round(value * 10) / 10 : value;
    rounded += 0.0;  // -0.04 rounds to -0.0, which would read "-0"
    std::array<char, 512> buffer;  // the largest double has 309 digits before the point
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed);
    out.append(buffer.data(), result.ptr);
}

void appendWithoutLineFeeds(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out += text;
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\n', ' ');
}

std::string kindOf(const bj::object& node) {
    const bj::value* type = node.if_contains("type");
    const bool isCard = type && type->is_string() && type->get_string() == "typed";
    return json::textFormOf(node, isCard ? "typeId" : "type");
}

// Lists and objects would not fit on one line; null says nothing.
bool isShownValue(const bj::value& value) { return !value.is_null() && !value.is_array() && !value.is_object(); }

// The ellipsis comes after the kept units, past the limit.
void appendCutValue(std::string& out, std::string_view text) {
    appendWithoutLineFeeds(out, text::shortened(text, kMaxValueUnits, kMaxValueUnits, "…"));
}

// A text value is read in place rather than copied: values can be long.
void appendShownValue(std::string& out, std::string_view key, const bj::value& value) {
    out += key;
    out += '=';
    if (value.is_string()) appendCutValue(out, value.get_string());
    else appendCutValue(out, json::textForm(value));
}

// The value list of a node line: " | " before the first item, ", " between items.
class ValueList {
public:
    explicit ValueList(std::string& out) : out_(out) {}

    std::string& next() {
        out_ += count_++ == 0 ? " | " : ", ";
        return out_;
    }

private:
    std::string& out_;
    std::size_t count_ = 0;
};

// A shape's own text leads, whole: it is what the shape says.
void appendOwnText(ValueList& items, const bj::object& node) {
    const bj::value* text = json::presentValue(node, "text");
    if (!text) return;
    std::string& out = items.next();
    out += "text=";
    if (text->is_string()) appendWithoutLineFeeds(out, text->get_string());
    else appendWithoutLineFeeds(out, json::textForm(*text));
}

void appendValues(ValueList& items, const bj::object& node, std::string_view kind) {
    const bj::value* values = node.if_contains("values");
    if (!values || !values->is_object()) return;
    std::size_t listed = 0;
    for (const auto& entry : values->get_object()) {
        if (!isShownValue(entry.value())) continue;
        ++listed;
        // A secret's cipher is hidden; placing its mark never ends the list.
        if (fields::isHiddenValue(kind, entry.key())) {
            std::string& out = items.next();
            out.append(entry.key()).append("=").append(fields::kHiddenValueMark);
            continue;
        }
        appendShownValue(items.next(), entry.key(), entry.value());
        if (listed >= kMaxShownValues) return;
    }
}

void appendCoordinates(std::string& out, const bj::object& node, std::optional<geometry::Point> parentOrigin) {
    const geometry::Point origin = parentOrigin.value_or(geometry::Point{});
    appendWorldCoordinate(out, origin.x + bundle::coordinateOf(node, "x"));
    out += ',';
    appendWorldCoordinate(out, origin.y + bundle::coordinateOf(node, "y"));
}

}  // namespace

void appendNodeLine(std::string& out, const bj::object& node, std::optional<std::string_view> parentKey,
                    std::optional<geometry::Point> parentOrigin) {
    const std::string kind = kindOf(node);
    out += bundle::nodeKey(node);
    out += " | ";
    out += kind;
    if (const bj::value* name = node.if_contains("name")) {
        const std::string shownName = json::textForm(*name);
        if (!shownName.empty()) out += " «" + shownName + "»";
    }
    out += " | ";
    appendCoordinates(out, node, parentOrigin);
    out += ' ';
    out += json::textFormOf(node, "width");
    out += "×";
    out += json::textFormOf(node, "height");
    if (parentKey) {
        out += " ⊂ ";
        out += *parentKey;
    }
    ValueList items(out);
    appendOwnText(items, node);
    appendValues(items, node, kind);
}

void appendEdgeLine(std::string& out, const bj::object& edge) {
    out += "edge ";
    out += json::textFormOf(edge, "id");
    out += ": ";
    out += json::textFormOf(edge, "start");
    out += " → ";
    out += json::textFormOf(edge, "end");
    if (const bj::value* role = json::presentValue(edge, "role")) out += " [" + json::textForm(*role) + "]";
    if (const bj::value* endField = json::presentValue(edge, "endField")) out += " → " + json::textForm(*endField);
    const std::string label = json::textFormOr(edge, "label", "");
    if (!label.empty()) out += " «" + label + "»";
}

void SceneLines::add(std::string_view line) {
    text += '\n';
    text += line;
    ++count;
}

namespace {

std::string countsLine(const SceneLines& nodes, const SceneLines& edges) {
    std::string text = "узлов: " + std::to_string(nodes.count);
    if (edges.count > 0) text += ", рёбер: " + std::to_string(edges.count);
    return text;
}

}  // namespace

std::string sceneText(const SceneLines& nodes, const SceneLines& edges) {
    std::string text = countsLine(nodes, edges);
    text.reserve(text.size() + nodes.text.size() + edges.text.size());
    text += nodes.text;
    text += edges.text;
    return text;
}

std::vector<std::string> scenePieces(SceneLines nodes, SceneLines edges) {
    std::vector<std::string> pieces;
    pieces.push_back(countsLine(nodes, edges));
    pieces.push_back(std::move(nodes.text));
    pieces.push_back(std::move(edges.text));
    return pieces;
}

}  // namespace quorvel::bundle_text
