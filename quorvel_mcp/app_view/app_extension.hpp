#pragma once

#include <boost/json/object.hpp>

#include <string_view>

namespace quorvel::mcp::app_view {

// The MCP Apps extension: a host that declares it shows a tool's HTML view
// inside the conversation. Everything the server adds for it (the view
// resource, the tool links, the tool only the view calls) is offered to a
// client that declared it and to no other, so that other clients see the
// server exactly as before.
inline constexpr std::string_view kExtensionId = "io.modelcontextprotocol/ui";
inline constexpr std::string_view kViewMimeType = "text/html;profile=mcp-app";

// The one view: the workspace as a picture to pan, zoom, inspect and drag.
inline constexpr std::string_view kCanvasViewUri = "ui://quorvel/canvas.html";

// Whether client capabilities declare the extension with the HTML view
// type among its "mimeTypes". Anything of another shape reads as not
// declared; never throws.
bool declaresAppView(const boost::json::object& capabilities);

// The extension as the server declares it back among its capabilities.
boost::json::object serverExtensions();

}  // namespace quorvel::mcp::app_view
