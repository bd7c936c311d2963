#pragma once

#include "quorvel_mcp/render/render_options.hpp"

#include <boost/json/object.hpp>

#include <stdexcept>

namespace quorvel::mcp::render {

// A bundle that cannot be had: the message names the file or workspace and why.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bundle the options name: the workspace fetched from the canvas API
// (without its embedded assets), or the file, or standard input. Throws
// InputError for what cannot be read or is not a JSON object.
boost::json::object readBundle(const RenderOptions& options);

}  // namespace quorvel::mcp::render
