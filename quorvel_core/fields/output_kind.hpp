#pragma once

#include "quorvel_core/types/field_def.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::fields {

// "bool" for the comparison and logic operators (== != < > <= >= && || !),
// "double" for every other operator.
std::string operatorOutputKind(std::string_view op);

// The value kind of a computed card's result for its current values, by the
// type's `compute`; none where the kind depends on the input ("json-path",
// "if-value", "fn-call", "fn-output"). Computations without a rule of their
// own take the kind of the type's output field ("string" without one).
// Throws TypeDocError when the type document has keys of the wrong type.
std::optional<std::string> effectiveOutputKind(const types::NodeType& type, const boost::json::object& values);

// The kind a card's value text is written for: the effective output kind
// for the output field of a computed type, where it is known; otherwise the
// field's own kind. `type` is nullptr for a card whose type is unknown.
std::string fieldValueKind(const types::NodeType* type, const boost::json::object& values, const types::FieldDef& field);

}  // namespace quorvel::fields
