#pragma once

#include <string_view>

namespace quorvel::mcp::app_view {

// The canvas view as one self-contained HTML document (scripts and styles
// inline, nothing loaded from elsewhere), built from web/app_view and
// embedded when the program is built.
std::string_view canvasViewHtml();

}  // namespace quorvel::mcp::app_view
