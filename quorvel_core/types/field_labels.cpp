/*
 * Picks a field's label: its name, or else its id. On "sql-query" cards, parameter fields are
 * labelled from the references found in the card's current values.
 */
#include "quorvel_core/types/field_labels.hpp"

#include "quorvel_core/types/sql_param_fields.hpp"
#include "quorvel_core/types/sql_query_params.hpp"

namespace quorvel::types {

namespace {

// A "raw" reference named limit becomes "limit · raw ⚠".
std::string paramLabel(const SqlParamRef& ref) {
    if (ref.kind == "value") return ref.name;
    std::string label = ref.name + " · " + ref.kind;
    if (ref.kind == "raw") label += " ⚠";
    return label;
}

}  // namespace

std::string fieldLabel(const FieldDef& field) { return field.name().value_or(field.id()); }

std::string fieldLabelFor(const NodeType& type, const FieldDef& field, const boost::json::object& values) {
    if (type.id() != "sql-query") return fieldLabel(field);
    const std::optional<std::size_t> index = sqlParamFieldIndex(field.id());
    if (!index) return fieldLabel(field);
    const SqlParamRefList refs = sqlQueryParamRefs(values);
    // With two references, index 2 has no match and keeps the plain label.
    return *index < refs->size() ? paramLabel((*refs)[*index]) : fieldLabel(field);
}

}  // namespace quorvel::types
