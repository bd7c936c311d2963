/*
 * Runs the program from its arguments to the written picture. The bundle is read and laid out,
 * turned whole into one string of geometry, SVG or PNG, and only then written. Exceptions expected
 * from each stage are caught in render or runRender and become a message and exit status 2.
 */
#include "quorvel_mcp/render/render_main.hpp"

#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/picture/picture_items.hpp"
#include "quorvel_core/picture/picture_window.hpp"
#include "quorvel_core/picture/pixel_plan.hpp"
#include "quorvel_core/picture/scene_geometry.hpp"
#include "quorvel_core/picture/scene_svg.hpp"
#include "quorvel_mcp/png/png_picture.hpp"
#include "quorvel_mcp/render/bundle_input.hpp"
#include "quorvel_mcp/render/output_file.hpp"
#include "quorvel_mcp/render/render_options.hpp"

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <sstream>

namespace quorvel::mcp::render {
namespace {

using geometry::Rect;

// A PNG at one and a half pixels per world unit, less for pictures so large
// that the image would pass 32 million pixels (128 MB drawn) or cairo's
// 32,767 on a side; the area, not the longer side, sets the scale, so a
// long narrow scene keeps legible text. Below a legible scale, the overview.
constexpr picture::PixelCaps kCaps{.preferredScale = 1.5,
                                   .maxLongEdge = 32767,
                                   .maxPixels = 32e6,
                                   .overviewBelow = picture::kLegibleScale};

// A --key or --region that names no part of the scene.
class FramingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the status so that a caller can report and leave in one statement.
int failed(const std::string& why) {
    std::cerr << "quorvel_render: " << why << '\n';
    return 2;
}

// "x,y,w,h" as --region takes it.
std::string regionText(const Rect& box) {
    std::ostringstream text;
    text << box.left << ',' << box.top << ',' << box.width << ',' << box.height;
    return text.str();
}

// Chooses the part of the world to draw. A key gives a framed window around its node, a region is
// used as given once it passes the check against the scene's bounds, and with neither the whole
// scene is drawn. The option reader refuses a key together with a region, so the order of the
// tests decides nothing.
Rect windowOf(const RenderOptions& options, const scene::Scene& scene, const picture::PictureItems& items) {
    if (options.key) {
        const std::shared_ptr<scene::Node> node = scene.findByKey(*options.key);
        if (!node) throw FramingError("no node " + *options.key);
        return picture::framedWindow(*node);
    }
    if (!options.region) return items.bounds();
    if (!picture::drawableRegion(*options.region, items.bounds()))
        throw FramingError("the region " + regionText(*options.region) + " is outside the scene " +
                           regionText(items.bounds()));
    return *options.region;
}

std::string pngOf(const picture::PictureItems& items, const Rect& window) {
    const picture::PixelPlan plan = picture::planPixels(window, kCaps);
    // The notice goes to standard error, where it cannot mix with PNG bytes on standard output,
    // and the run still goes on to draw.
    if (plan.detail == picture::PictureDetail::overview)
        std::cerr << "quorvel_render: too large for legible text at " << plan.width << "x" << plan.height
                  << " pixels: drew an overview of blocks; draw one part with --key KEY or --region X,Y,W,H\n";
    return png::drawPng(items, window, plan);
}

std::string pictureOf(const scene::Scene& scene, const RenderOptions& options) {
    // Geometry covers the whole scene, so this leaves before a window is worked out.
    if (options.format == PictureFormat::Json) return picture::sceneGeometryJson(scene);
    const picture::PictureItems items(scene);
    const Rect window = windowOf(options, scene, items);
    if (options.format == PictureFormat::Png) return pngOf(items, window);
    return picture::windowSvg(items, window, picture::PictureDetail::full);
}

int render(const RenderOptions& options) {
    std::string output;
    try {
        const picture::LaidOutScene laidOut(readBundle(options));
        output = pictureOf(laidOut.scene(), options);
    } catch (const InputError& error) {
        return failed(error.what());
    } catch (const FramingError& error) {
        return failed(error.what());
    } catch (const png::PngError& error) {
        return failed(std::string("PNG: ") + error.what());
    } catch (const std::exception& error) {
        // Takes what the handlers above did not; they must stay first, since InputError and
        // FramingError are std::exception too and would lose their own messages here.
        return failed(std::string("the bundle does not load: ") + error.what());
    }
    // Comes after the whole picture is made, so a failure in reading or drawing leaves an earlier
    // file at the output path as it was.
    try {
        writeOutput(options.outputPath, output);
    } catch (const OutputError& error) {
        return failed(error.what());
    }
    return 0;
}

}  // namespace

int runRender(int argc, char** argv) {
    // With the signal ignored, a reader that closes the pipe early makes write fail with EPIPE,
    // which ends in a message and status 2 instead of a silent death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    RenderOptions options;
    try {
        options = readRenderOptions(args, processEnvironment);
    } catch (const UsageError& error) {
        return failed(std::string(error.what()) + " (see --help)");
    }
    // Answered before a bundle is touched, so help does not wait on standard input.
    if (options.help) {
        std::cout << renderHelpText();
        return 0;
    }
    return render(options);
}

}  // namespace quorvel::mcp::render
