#pragma once

#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_mcp/settings.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::mcp::render {

enum class PictureFormat { Svg, Json, Png };

// What quorvel_render was asked for.
struct RenderOptions {
    PictureFormat format = PictureFormat::Svg;
    std::optional<std::string> outputPath;  // standard output when none
    std::string bundlePath = "-";           // "-": standard input
    std::optional<std::string> workspace;   // fetched from the canvas API instead of a file
    Settings settings;                      // how to reach the canvas API, as for the server
    std::optional<std::string> key;         // a picture of this node and its surroundings
    std::optional<geometry::Rect> region;   // a picture of this world rectangle
    bool help = false;
};

// A command line that cannot be carried out; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the program's own options and the canvas API options and
// environment variables of the server (--url, --token, --app-token,
// --app-token-file, QUORVEL_*). Throws UsageError for an unknown option, a
// missing value, an unknown format, a bundle file given with --ws, a region
// that is not four numbers, --key with --region, or either with the json format.
RenderOptions readRenderOptions(const std::vector<std::string>& args, const EnvironmentLookup& environment);

// The usage text of --help, with a line end.
const std::string& renderHelpText();

}  // namespace quorvel::mcp::render
