#include "quorvel_core/types/field_def.hpp"

#include "quorvel_core/types/type_doc_error.hpp"

namespace quorvel::types {

namespace {
constexpr std::string_view kOwner = "field";
}

std::string FieldDef::id() const { return textOr(*raw_, "id", "", kOwner); }

std::optional<std::string> FieldDef::name() const { return optionalText(*raw_, "name", kOwner); }

std::string FieldDef::kind() const { return textOr(*raw_, "kind", "string", kOwner); }

std::optional<std::string> FieldDef::layout() const { return optionalText(*raw_, "layout", kOwner); }

std::string FieldDef::flowLayout() const { return layout() == "row" ? "row" : "column"; }

bool FieldDef::panelOnly() const { return isTrue(*raw_, "panel"); }

bool FieldDef::expandedOnly() const { return isTrue(*raw_, "expanded"); }

bool FieldDef::sparse() const { return isTrue(*raw_, "sparse"); }

const boost::json::value* FieldDef::defaultValue() const { return raw_->if_contains("defaultValue"); }

}  // namespace quorvel::types
