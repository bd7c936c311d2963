/*
 * Answers each question about a field with a fresh look-up in the JSON object behind the view, so
 * no order of calls matters.
 */
#include "quorvel_core/types/field_def.hpp"

#include "quorvel_core/types/type_doc_error.hpp"

namespace quorvel::types {

namespace {
constexpr std::string_view kOwner = "field";
}

std::string FieldDef::id() const { return TypeDocReader(*raw_, kOwner).text("id", ""); }

std::optional<std::string> FieldDef::name() const { return TypeDocReader(*raw_, kOwner).optionalText("name"); }

std::string FieldDef::kind() const { return TypeDocReader(*raw_, kOwner).text("kind", "string"); }

std::optional<std::string> FieldDef::layout() const { return TypeDocReader(*raw_, kOwner).optionalText("layout"); }

// An absent layout compares unequal to "row", so it gives "column", like any other text.
std::string FieldDef::flowLayout() const { return layout() == "row" ? "row" : "column"; }

bool FieldDef::panelOnly() const { return json::isTrue(*raw_, "panel"); }

bool FieldDef::expandedOnly() const { return json::isTrue(*raw_, "expanded"); }

bool FieldDef::sparse() const { return json::isTrue(*raw_, "sparse"); }

// Points into the object itself; a stored JSON null gives a non-null pointer.
const boost::json::value* FieldDef::defaultValue() const { return raw_->if_contains("defaultValue"); }

}  // namespace quorvel::types
