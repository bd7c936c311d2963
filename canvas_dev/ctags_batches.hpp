#pragma once

#include "canvas_dev/ctags_run.hpp"

#include <boost/json/object.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::canvas_dev {

// A file that ctags could not outline, with ctags' reason.
struct CtagsFileFailure {
    std::size_t index;  // into the list of files given
    std::string reason;
};

struct BatchedTags {
    std::vector<boost::json::object> tags;  // with "path" as given
    std::vector<CtagsFileFailure> failures;  // in the order of the files
};

// Runs ctags over the files `batchSize` at a time, so that one file that
// makes ctags fail, crash or write past its output limit costs only its own
// symbols: a failed batch is split in halves until the file to blame is
// found, and that file becomes a failure while the rest are outlined. The
// deadline is for all runs together. Throws CtagsUnavailable when ctags
// cannot be started or the deadline passes, since no file is to blame then.
BatchedTags ctagsInBatches(const std::vector<std::filesystem::path>& files, const CtagsOptions& options,
                           CtagsDeadline deadline, std::size_t batchSize);

}  // namespace quorvel::canvas_dev
