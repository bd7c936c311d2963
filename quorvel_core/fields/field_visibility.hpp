#pragma once

#include "quorvel_core/types/field_def.hpp"
#include "quorvel_core/types/kind_tables.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <boost/json/object.hpp>

namespace quorvel::fields {

// Whether a field takes no row on a card of this type with these values:
// fields that mean nothing for the card's current configuration are hidden
// (the second operand of a unary operator, the connection of a file data
// source, the parameter fields an SQL query does not use, the fields of other
// action kinds, ...). Every field not covered by a rule is shown.
//
// The plugin kinds join the data-source and action rules: a field that
// plugins contribute shows exactly for the kinds that own it.
//
// A pure function of its arguments. Throws TypeDocError when the type's `id`
// or `compute` or the field's `id` is not text.
bool isFieldHidden(const types::NodeType& type, const boost::json::object& values, const types::FieldDef& field,
                   const types::PluginKinds& plugins = {});

// False when isFieldHidden is false for every field and all values of this
// type, so a caller with many cards of the type can skip asking. Reads the
// type's `compute` and then, when it is absent, its `id`, as isFieldHidden
// does once it has read the field's id, and throws as it would.
bool hidesFields(const types::NodeType& type);

}  // namespace quorvel::fields
