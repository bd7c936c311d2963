/*
 * Works out which kind of value a card's field holds. For the output field of a computed type the
 * kind comes from the operator, then from a table of computations, then from the declared output
 * field; other fields use their declared kind.
 */
#include "quorvel_core/fields/output_kind.hpp"

#include "quorvel_core/json/value_text.hpp"

#include <algorithm>
#include <array>
#include <map>

namespace quorvel::fields {

namespace {

constexpr std::array<std::string_view, 9> kBoolOperators{"==", "!=", "<", ">", "<=", ">=", "&&", "||", "!"};

// Computations whose result kind is fixed; none marks the ones whose result
// takes the kind of their input.
const std::map<std::string, std::optional<std::string>, std::less<>>& fixedOutputKinds() {
    static const std::map<std::string, std::optional<std::string>, std::less<>> kinds{
        {"json-parse", "object"},  {"json-path", std::nullopt},  {"if-value", std::nullopt},
        {"fn-call", std::nullopt}, {"fn-output", std::nullopt},  {"filter-list", "array"},
        {"map-select", "array"},   {"length", "int"},            {"predicate", "bool"},
    };
    return kinds;
}

std::string outputFieldKind(const types::NodeType& type) {
    const std::optional<types::FieldDef> output = type.field(types::outputFieldOf(type));
    return output ? output->kind() : "string";
}

}  // namespace

std::string operatorOutputKind(std::string_view op) {
    const bool isBool = std::find(kBoolOperators.begin(), kBoolOperators.end(), op) != kBoolOperators.end();
    return isBool ? "bool" : "double";
}

std::optional<std::string> effectiveOutputKind(const types::NodeType& type, const boost::json::object& values) {
    const std::optional<std::string> compute = type.compute();
    // A card without `op` is read as "+", which gives "double"; "<=" gives "bool".
    if (compute == "operator") return operatorOutputKind(json::valueTextOr(values, "op", "+"));
    if (compute) {
        const auto& fixed = fixedOutputKinds();
        // Returns the entry even when it holds none, so the kind declared for the output field
        // does not stand in for a kind that depends on the input.
        if (auto found = fixed.find(*compute); found != fixed.end()) return found->second;
    }
    return outputFieldKind(type);
}

std::string fieldValueKind(const types::NodeType* type, const boost::json::object& values, const types::FieldDef& field) {
    if (type != nullptr && types::isComputed(*type) && field.id() == types::outputFieldOf(*type)) {
        // When the kind depends on the input, control drops to the field's declared kind, so a
        // caller always gets a text.
        if (std::optional<std::string> kind = effectiveOutputKind(*type, values)) return *kind;
    }
    return field.kind();
}

}  // namespace quorvel::fields
