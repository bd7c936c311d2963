#pragma once

#include <boost/json/object.hpp>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

// ctags could not be started, failed, took too long or wrote too much.
class CtagsFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The failures that no file is to blame for: ctags could not be started,
// or the time for the whole outline ran out.
class CtagsUnavailable : public CtagsFailed {
public:
    using CtagsFailed::CtagsFailed;
};

struct CtagsOptions {
    std::string program = "ctags";  // looked up on PATH unless it holds a "/"
    std::chrono::milliseconds timeout{60000};             // for all runs of one outline
    std::size_t maxOutputBytes = std::size_t{64} << 20;  // for one run
};

using CtagsDeadline = std::chrono::steady_clock::time_point;

// Runs Universal Ctags on the files (absolute paths, so that none can read
// as an option) and returns its tags, one JSON object each, with "path" as
// given. ctags runs without a shell, with a fixed list of options, reading
// no option files; it is killed when it outruns the deadline (then
// CtagsUnavailable naming options.timeout) or the output limit (then
// CtagsFailed). CtagsUnavailable too when it cannot be started.
std::vector<boost::json::object> runCtags(const std::vector<std::filesystem::path>& files, const CtagsOptions& options,
                                          CtagsDeadline deadline);

// The tags of ctags' JSON output, one object per line; pseudo-tags and lines
// that do not parse as a JSON object are left out.
std::vector<boost::json::object> ctagsTagsIn(std::string_view text);

}  // namespace quorvel::canvas_dev
