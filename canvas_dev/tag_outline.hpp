#pragma once

#include "canvas_dev/source_files.hpp"

#include <boost/json/object.hpp>

#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

// Sets "classes", "functions" and "variables" of one file entry of an
// outline from the ctags tags of that file, in source order. What each
// ctags kind means is one table per language (language_model.hpp):
// - classes (types: classes, structs, unions, interfaces, enums, TypeScript
//   type aliases) with "kind", "line", "extends" (the first base),
//   "with" (further bases of languages with multiple inheritance),
//   "implements" (the bases a declaration names after "implements"),
//   "abstract" when declared so, and "members": methods, fields and enum
//   constants, "static" when the member is;
// - top-level functions and variables, namespace members included; C++
//   members defined outside their class's file become functions or
//   variables named "Class::member".
// Locals (anything inside a function) and kinds the table leaves out
// (macros, typedefs, namespaces, test macros, module imports) are not
// listed. `source` is the file's text for the languages that needsSource
// names (empty otherwise): their members and top-level names are placed
// by where they stand in it.
void addTagSymbols(boost::json::object& fileEntry, const std::vector<const boost::json::object*>& tags, SourceLanguage language,
                   std::string_view source = {});

// Whether addTagSymbols reads the file's text for this language.
bool needsSource(SourceLanguage language);

}  // namespace quorvel::canvas_dev
