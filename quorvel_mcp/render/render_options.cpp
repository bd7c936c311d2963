#include "quorvel_mcp/render/render_options.hpp"

#include <array>

namespace quorvel::mcp::render {
namespace {

PictureFormat formatNamed(const std::string& name) {
    if (name == "svg") return PictureFormat::Svg;
    if (name == "json") return PictureFormat::Json;
    if (name == "png") return PictureFormat::Png;
    throw UsageError("unknown format \"" + name + "\" (svg, json or png)");
}

}  // namespace

RenderOptions readRenderOptions(const std::vector<std::string>& args, const EnvironmentLookup& environment) {
    RenderOptions options;
    options.settings = readSettings(args, environment);
    std::optional<std::string> bundlePath;
    for (std::size_t position = 0; position < args.size(); ++position) {
        const std::string& arg = args[position];
        if (arg == "--help") {
            options.help = true;
            return options;
        }
        const bool takesValue = arg == "--format" || arg == "-o" || arg == "--ws" || takesSettingsValue(arg);
        if (takesValue && position + 1 >= args.size()) throw UsageError(arg + " needs a value");
        if (arg == "--format") options.format = formatNamed(args[++position]);
        else if (arg == "-o") options.outputPath = args[++position];
        else if (arg == "--ws") options.workspace = args[++position];
        else if (takesValue) ++position;  // read by readSettings
        else if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + arg);
        else if (bundlePath) throw UsageError("more than one bundle: " + *bundlePath + ", " + arg);
        else bundlePath = arg;
    }
    if (options.workspace && bundlePath) throw UsageError("give either a bundle or --ws, not both");
    if (bundlePath) options.bundlePath = *bundlePath;
    return options;
}

const std::string& renderHelpText() {
    static const std::string text =
        "Usage: quorvel_render [--format svg|json|png] [-o FILE] [BUNDLE]\n"
        "       quorvel_render --ws NAME [--url URL] [--token TOKEN | --app-token-file PATH] [--format ...] [-o FILE]\n"
        "Lays out a workspace bundle (a file, or standard input for - or none) and writes\n"
        "its picture (svg, png) or its geometry (json) to FILE or standard output.\n"
        "Environment: QUORVEL_URL, QUORVEL_APP_TOKEN_FILE, QUORVEL_TOKEN.\n";
    return text;
}

}  // namespace quorvel::mcp::render
