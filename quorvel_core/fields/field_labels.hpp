#pragma once

#include "quorvel_core/types/field_def.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <boost/json/object.hpp>

#include <string>

namespace quorvel::fields {

// The field's `name`, else its `id`, else "".
std::string fieldLabel(const types::FieldDef& field);

// The label a card shows for a field. The parameter fields "p1" to "p8" of an
// "sql-query" card are named after the query's parameter references in
// order: the name alone for a colon parameter, "name · kind" for a brace
// parameter, with " ⚠" after the kind "raw" (the value goes into the query
// unquoted). Every other field shows fieldLabel.
std::string fieldLabelFor(const types::NodeType& type, const types::FieldDef& field, const boost::json::object& values);

}  // namespace quorvel::fields
