#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::json {

// The compact text (as toJson writes it) of a JSON object document, without
// its top-level key `droppedKey`, made straight from the text without
// building the tree, which for a large workspace is several times the size
// of the text. None when the text is not one object, or when its tree form
// would not be a plain rewrite of it (a repeated key, which the tree keeps
// only once): the caller then takes the tree.
//
// `escaped` writes that text already escaped as the content of a JSON
// string (what appendEscaped makes of it), for a document that carries it
// as a string, so that a large text is not written twice.
enum class CompactForm { plain, escaped };
std::optional<std::string> compactObjectWithout(std::string_view text, std::string_view droppedKey,
                                                CompactForm form = CompactForm::plain);

}  // namespace quorvel::json
