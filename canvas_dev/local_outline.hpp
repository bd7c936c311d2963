#pragma once

#include "canvas_dev/ctags_run.hpp"
#include "canvas_dev/mounts.hpp"
#include "canvas_dev/source_files.hpp"

#include <boost/json/object.hpp>

#include <cstddef>
#include <optional>

namespace quorvel::canvas_dev {

struct LocalOutlineLimits {
    std::size_t maxFiles = 2000;                      // more would make a canvas nobody can read
    std::size_t maxFileBytes = std::size_t{4} << 20;  // larger files are generated, not written
    std::size_t filesPerCtagsRun = 200;               // what one failing file can cost
    CtagsOptions ctags{};
};

// The outline of the source files at or under a mounted path, as a company
// agent answers it: {"ok": true, "files": [...], "problems": [...]}; with
// `only`, of that language's files alone.
// Each file entry holds "path" (relative to the mount's root), "lang",
// "lines", "imports" (files of the same outline, relative to the importing
// file), "classes", "functions" and "variables" (see addTagSymbols).
// "problems" lists, as texts, what was left out, each naming its file where
// there is one: files over the limit, names that are not UTF-8, files that
// cannot be read, binary files (left out), files larger than maxFileBytes
// (drawn without symbols) and files that ctags failed on (drawn without
// symbols); it is absent when nothing was. One file never fails the whole
// outline; throws CtagsUnavailable only when ctags cannot be started or the
// ctags time limit for the whole outline runs out.
boost::json::object outlineMountedPath(const MountedPath& where, const LocalOutlineLimits& limits,
                                       std::optional<SourceLanguage> only = std::nullopt);

}  // namespace quorvel::canvas_dev
