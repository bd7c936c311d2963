#pragma once

#include "canvas_dev/source_files.hpp"

#include <boost/json/object.hpp>

#include <vector>

namespace quorvel::canvas_dev {

// Sets "classes", "functions" and "variables" of one file entry of an
// outline from the ctags tags of that file, in source order:
// - classes (class, struct, union, interface, enum) with "kind", "line",
//   bases as "extends" (the first) and "implements" (the others, and those a
//   Java or TypeScript declaration names after "implements"), "abstract"
//   when declared so, and "members": methods, fields and enum constants with
//   "static" when the member is;
// - top-level functions and variables, namespace members included; C++
//   members defined outside their class's file become functions or
//   variables named "Class::member".
// Locals (anything scoped in a function) and other kinds (macros, typedefs,
// namespaces) are left out.
void addTagSymbols(boost::json::object& fileEntry, const std::vector<const boost::json::object*>& tags, SourceLanguage language);

}  // namespace quorvel::canvas_dev
