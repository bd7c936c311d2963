#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvel::code_graph {

// The namespace of a generated picture, derived from the text that names the
// folder it shows, so that a later run for the same folder finds the records
// of the earlier one: "code-" followed by the folder's namespace part.

// The text after the last "::" of `folder` (all of it without one), with
// every character that is not a letter or digit of any script, "_" or "-"
// replaced by "_".
std::string namespacePart(std::string_view folder);

// The form that earlier versions wrote: the same, but only ASCII letters and
// digits survive, and each other UTF-16 code unit becomes "_" (a character
// above U+FFFF gives "__").
std::string legacyNamespacePart(std::string_view folder);

// "code-" + namespacePart(folder), unless the two forms differ and the
// workspace holds only the legacy one (`inUse` tells whether a namespace
// occurs in it): then the legacy namespace, so that a picture written by an
// earlier version is still replaced.
std::string pictureNamespace(std::string_view folder, const std::function<bool(std::string_view)>& inUse);

}  // namespace quorvel::code_graph
