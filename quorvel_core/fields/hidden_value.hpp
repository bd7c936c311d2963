#pragma once

#include "quorvel_core/types/field_def.hpp"

#include <string_view>

namespace quorvel::fields {

// What every reader sees in place of a value that is never shown.
inline constexpr std::string_view kHiddenValueMark = "•••";

// The value a record of this kind never shows under this key: the cipher and
// the plain value of a "secret" card, the password of an "access" card.
// Works on records alone, where no type is at hand, so it knows the built-in
// types' secret fields only.
bool isHiddenValue(std::string_view kind, std::string_view key);

// A field whose value a card never shows: the hidden value above, or a field
// its type marks "secret" (a secret's plain value, a password).
bool isHiddenField(std::string_view typeId, const types::FieldDef& field);

}  // namespace quorvel::fields
