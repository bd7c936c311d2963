#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvel::code_graph {

// The namespace of a generated picture, derived from a seed text so that a
// later run with the same seed finds the records of the earlier one:
// "code-" followed by the seed's namespace part.

// The text after the seed's last "::" (the whole seed without one), with
// every character that is not a letter or digit of any script, "_" or "-"
// replaced by "_".
std::string nsPartOf(std::string_view seed);

// The form that earlier versions wrote: the same, but only ASCII letters and
// digits survive, and each other UTF-16 code unit becomes "_" (a character
// above U+FFFF gives "__").
std::string nsPartLegacy(std::string_view seed);

// "code-" + nsPartOf(seed), unless the two forms differ and the workspace
// holds only the legacy one (`inUse` tells whether a namespace occurs in
// it): then the legacy namespace, so that a picture written by an earlier
// version is still replaced.
std::string seedNamespace(std::string_view seed, const std::function<bool(std::string_view)>& inUse);

}  // namespace quorvel::code_graph
