#pragma once

#include "quorvel_mcp/net/http_client.hpp"
#include "quorvel_mcp/settings.hpp"
#include "quorvel_mcp/token_source.hpp"

#include <boost/url/url.hpp>

namespace quorvel::mcp {

// Where the canvas API is and how to sign in to it, as the settings say:
// shared by every program that talks to the canvas.
struct CanvasAddress {
    boost::urls::url baseUrl;
    net::Origin origin;
};

// Reads settings.baseUrl. Throws std::runtime_error with the Russian message
// the programs print when the URL cannot be parsed or used.
CanvasAddress canvasAddress(const Settings& settings);

// The exchange form when an application token is given (directly or in its
// file), else the fixed form with the workspace token, if any. A token file
// that cannot be read is reported on standard error and counts as none.
TokenSource tokenSourceFor(const net::Origin& origin, const Settings& settings);

}  // namespace quorvel::mcp
