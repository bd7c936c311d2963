#pragma once

#include "canvas_dev/ctags_run.hpp"
#include "canvas_dev/mounts.hpp"

#include <boost/json/object.hpp>

#include <cstddef>

namespace quorvel::canvas_dev {

struct LocalOutlineLimits {
    std::size_t maxFiles = 1000;  // more would make a canvas nobody can read
    CtagsOptions ctags{};
};

// The outline of the source files at or under a mounted path, as a company
// agent answers it: {"ok": true, "files": [...], "problems": [...]}.
// Each file entry holds "path" (relative to the mount's root), "lang",
// "lines", "imports" (files of the same mount, relative to the importing
// file), "classes", "functions" and "variables" (see addTagSymbols).
// "problems" lists, as texts, what was left out (files over the limit,
// names that are not UTF-8, names that are not UTF-8, files that could not be read); it is
// absent when nothing was. Throws
// CtagsFailed when ctags cannot outline the files.
boost::json::object outlineMountedPath(const MountedPath& where, const LocalOutlineLimits& limits);

}  // namespace quorvel::canvas_dev
