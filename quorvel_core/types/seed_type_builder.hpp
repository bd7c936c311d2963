#pragma once

// Private to the built-in type documents (the seed catalog and the code
// graph's types): small builders that write type and field
// documents in a fixed key order (id, name, kind, then the flags in the order
// they are set), so every call encodes the same and each builder reads like
// the card it describes.

#include "quorvel_core/json/json_values.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <array>
#include <initializer_list>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::types::seed {

namespace bj = boost::json;

// Boost.JSON has a string_view type of its own; this takes the standard one.
using json::jsonText;

// Card colours and corner radius.
struct Look {
    std::string_view fill;
    std::string_view stroke;
    std::string_view titleFill;
    std::string_view textColor;
    int radius;
};

// One field definition. Flags are written only when set: a document never
// carries false or null for a flag it does not have.
class Field {
public:
    Field(std::string_view id, std::string_view kind) : Field(id, id, kind) {}
    Field(std::string_view id, std::string_view name, std::string_view kind);

    Field& config() { return flag("config"); }
    Field& panel() { return flag("panel"); }
    Field& sparse() { return flag("sparse"); }
    Field& acceptsAny() { return flag("acceptsAny"); }
    Field& input() { return flag("input"); }
    Field& secret() { return flag("secret"); }
    Field& expanded() { return flag("expanded"); }
    Field& gather() { return flag("gather"); }
    Field& gatherList() { return set("gather", "list"); }
    Field& layout(std::string_view layout) { return set("layout", jsonText(layout)); }
    Field& childTypeIds(std::initializer_list<std::string_view> typeIds);
    Field& defaultValue(bj::value value) { return set("defaultValue", std::move(value)); }
    Field& emptyListDefault() { return defaultValue(bj::array()); }

    template <std::ranges::input_range Texts>
    Field& options(const Texts& texts) {
        bj::array list;
        for (const auto& text : texts) list.emplace_back(std::string_view(text));
        return set("options", std::move(list));
    }
    Field& options(std::initializer_list<std::string_view> texts) {
        return options<std::initializer_list<std::string_view>>(texts);
    }

    const bj::object& doc() const { return doc_; }

private:
    Field& flag(std::string_view key) { return set(key, true); }
    Field& set(std::string_view key, bj::value value);

    bj::object doc_;
};

// A slot for child cards; an empty type list accepts every type.
Field subnodes(std::string_view id, std::string_view name, std::initializer_list<std::string_view> childTypeIds);

// One type document: id, name, the behaviour keys in the order they are set,
// the look, then the fields.
class SeedType {
public:
    SeedType(std::string_view id, std::string_view name, const Look& look);

    SeedType& valueSource() { return set("valueSource", true); }
    SeedType& compute(std::string_view name) { return set("compute", jsonText(name)); }
    SeedType& outputField(std::string_view id) { return set("outputField", jsonText(id)); }
    SeedType& defaultInput(std::string_view id) { return set("defaultInput", jsonText(id)); }
    SeedType& dataInput(std::string_view id) { return set("dataInput", jsonText(id)); }
    SeedType& outputText(std::string_view id) { return set("outputText", jsonText(id)); }
    template <std::ranges::input_range Ids>
    SeedType& slots(const Ids& ids) {
        bj::array list;
        for (const auto& id : ids) list.emplace_back(std::string_view(id));
        return set("slots", std::move(list));
    }
    SeedType& contentRender() { return set("contentRender", true); }
    SeedType& freeGeometry() { return set("freeGeometry", true); }
    // The card keeps its stored height instead of growing with its rows.
    SeedType& fixedHeight() { return set("autoHeight", false); }
    SeedType& execPorts(bj::object ports) { return set("execPorts", std::move(ports)); }

    SeedType& field(const Field& field);
    SeedType& fields(const std::vector<Field>& fields);

    bj::object build() const;

private:
    SeedType& set(std::string_view key, bj::value value);

    bj::object keys_;
    Look look_;
    bj::array fields_;
};

// The two closing fields of most computed cards.
std::vector<Field> outcomePair();
// The same, shown only in the editing panel.
std::vector<Field> panelOutcomePair();

// The value types a value card can be pinned to, "auto" first.
inline constexpr std::array<std::string_view, 10> kValueTypes{"auto", "string", "int",   "double", "bool",
                                                              "char", "text",   "color", "array",  "object"};

// The type selector of value cards and function inputs.
Field valueTypeField();

// The comparisons of list filters and predicates.
inline constexpr std::array<std::string_view, 10> kComparisons{
    "==", "!=", "<", ">", "<=", ">=", "contains", "exists", "truthy", "falsy"};

}  // namespace quorvel::types::seed
