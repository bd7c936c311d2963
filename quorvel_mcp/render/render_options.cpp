/*
 * Turns the command line into RenderOptions or throws UsageError. The settings are taken from the
 * arguments by readSettings first; the loop then walks the same arguments for the drawing options
 * and steps over values that belong to the settings. Rules about two options at once are checked
 * after the loop, so their order on the command line does not matter.
 */
#include "quorvel_mcp/render/render_options.hpp"

#include <array>
#include <cmath>
#include <cstdlib>

namespace quorvel::mcp::render {
namespace {

PictureFormat formatNamed(const std::string& name) {
    if (name == "svg") return PictureFormat::Svg;
    if (name == "json") return PictureFormat::Json;
    if (name == "png") return PictureFormat::Png;
    throw UsageError("unknown format \"" + name + "\" (svg, json or png)");
}

// "x,y,w,h": four finite numbers, the width and height above zero.
geometry::Rect regionNamed(const std::string& text) {
    std::array<double, 4> numbers{};
    const char* at = text.c_str();
    // Each number must end exactly at its separator: a comma after the first three, the end of the
    // text after the fourth. For 0,10,200,100 strtod stops at three commas and then at the
    // terminator; 1,2,3 fails at its third number and 1,2,3,4,5 at its fourth.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        char* end = nullptr;
        numbers[i] = std::strtod(at, &end);
        const char expected = i + 1 < numbers.size() ? ',' : '\0';
        // When end equals at, no number was read. The finite check is needed because strtod also
        // accepts inf and nan.
        if (end == at || *end != expected || !std::isfinite(numbers[i]))
            throw UsageError("--region needs x,y,width,height: " + text);
        at = end + 1;
    }
    if (!(numbers[2] > 0 && numbers[3] > 0)) throw UsageError("--region needs a width and height above zero: " + text);
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

void checkFraming(const RenderOptions& options) {
    if (options.key && options.region) throw UsageError("give either --key or --region, not both");
    if ((options.key || options.region) && options.format == PictureFormat::Json)
        throw UsageError("--key and --region frame a picture: not with --format json");
}

}  // namespace

RenderOptions readRenderOptions(const std::vector<std::string>& args, const EnvironmentLookup& environment) {
    RenderOptions options;
    options.settings = readSettings(args, environment);
    // Kept apart from options.bundlePath, so that a bundle given by name can be told from the
    // default when a second one or --ws turns up.
    std::optional<std::string> bundlePath;
    for (std::size_t position = 0; position < args.size(); ++position) {
        const std::string& arg = args[position];
        // Ends the walk at once: later arguments are not checked here and the rules about pairs
        // are skipped.
        if (arg == "--help") {
            options.help = true;
            return options;
        }
        // Worked out ahead of the chain below, so that one test covers a missing last value for
        // each option that needs one.
        const bool takesValue = arg == "--format" || arg == "-o" || arg == "--ws" || arg == "--key" ||
                                arg == "--region" || takesSettingsValue(arg);
        if (takesValue && position + 1 >= args.size()) throw UsageError(arg + " needs a value");
        // The next argument is taken as it stands, even when it starts with a dash, and a repeated
        // option keeps its last value. A lone dash is not an option but a bundle, standing for
        // standard input.
        if (arg == "--format") options.format = formatNamed(args[++position]);
        else if (arg == "-o") options.outputPath = args[++position];
        else if (arg == "--ws") options.workspace = args[++position];
        else if (arg == "--key") options.key = args[++position];
        else if (arg == "--region") options.region = regionNamed(args[++position]);
        else if (takesValue) ++position;  // read by readSettings
        else if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + arg);
        else if (bundlePath) throw UsageError("more than one bundle: " + *bundlePath + ", " + arg);
        else bundlePath = arg;
    }
    if (options.workspace && bundlePath) throw UsageError("give either a bundle or --ws, not both");
    if (bundlePath) options.bundlePath = *bundlePath;
    checkFraming(options);
    return options;
}

const std::string& renderHelpText() {
    static const std::string text =
        "Usage: quorvel_render [--format svg|json|png] [--key KEY | --region X,Y,W,H] [-o FILE] [BUNDLE]\n"
        "       quorvel_render --ws NAME [--url URL] [--token TOKEN | --app-token-file PATH] [--format ...] [-o FILE]\n"
        "Lays out a workspace bundle (a file, or standard input for - or none) and writes\n"
        "its picture (svg, png) or its geometry (json) to FILE or standard output.\n"
        "--key draws one node and its surroundings, --region one world rectangle. A PNG too\n"
        "large for legible text is drawn as an overview of blocks; frame a part to read it.\n"
        "Environment: QUORVEL_URL, QUORVEL_APP_TOKEN_FILE, QUORVEL_TOKEN.\n";
    return text;
}

}  // namespace quorvel::mcp::render
