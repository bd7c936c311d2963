/*
 * Picks the label of a card's field: the field's own name or id, or, for the parameter fields of
 * an SQL query card, a text built from the reference at the same position in the query.
 */
#include "quorvel_core/fields/field_labels.hpp"

#include "quorvel_core/fields/sql/sql_param_fields.hpp"
#include "quorvel_core/fields/sql/sql_query_params.hpp"

namespace quorvel::fields {

namespace {

std::string paramLabel(const SqlParamRef& ref) {
    // A reference "id" of kind "value" reads "id", one of kind "raw" reads "id · raw ⚠".
    if (ref.kind == "value") return ref.name;
    std::string label = ref.name + " · " + ref.kind;
    if (ref.kind == "raw") label += " ⚠";
    return label;
}

}  // namespace

std::string fieldLabel(const types::FieldDef& field) { return field.name().value_or(field.id()); }

std::string fieldLabelFor(const types::NodeType& type, const types::FieldDef& field, const boost::json::object& values) {
    if (type.id() != "sql-query") return fieldLabel(field);
    const std::optional<std::size_t> index = sqlParamFieldIndex(field.id());
    if (!index) return fieldLabel(field);
    const SqlParamRefList refs = sqlQueryParamRefs(values);
    // A parameter field past the last reference keeps its ordinary label.
    return *index < refs->size() ? paramLabel((*refs)[*index]) : fieldLabel(field);
}

}  // namespace quorvel::fields
