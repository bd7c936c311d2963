#include "quorvel_mcp/render/render_main.hpp"

#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/picture/scene_geometry.hpp"
#include "quorvel_core/picture/scene_svg.hpp"
#include "quorvel_mcp/render/bundle_input.hpp"
#include "quorvel_mcp/render/output_file.hpp"
#include "quorvel_mcp/render/png_picture.hpp"
#include "quorvel_mcp/render/render_options.hpp"

#include <unistd.h>

#include <csignal>
#include <iostream>

namespace quorvel::mcp::render {
namespace {

int failed(const std::string& why) {
    std::cerr << "quorvel_render: " << why << '\n';
    return 2;
}

std::string pictureOf(const scene::Scene& scene, PictureFormat format) {
    switch (format) {
        case PictureFormat::Json: return picture::sceneGeometryJson(scene);
        case PictureFormat::Png: return pngOfSvg(picture::sceneSvg(scene));
        case PictureFormat::Svg: break;
    }
    return picture::sceneSvg(scene);
}

int render(const RenderOptions& options) {
    std::string output;
    try {
        const picture::LaidOutScene laidOut(readBundle(options));
        output = pictureOf(laidOut.scene(), options.format);
    } catch (const InputError& error) {
        return failed(error.what());
    } catch (const PngError& error) {
        return failed(std::string("PNG: ") + error.what());
    } catch (const std::exception& error) {
        return failed(std::string("the bundle does not load: ") + error.what());
    }
    try {
        writeOutput(options.outputPath, output);
    } catch (const OutputError& error) {
        return failed(error.what());
    }
    return 0;
}

}  // namespace

int runRender(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    RenderOptions options;
    try {
        options = readRenderOptions(args, processEnvironment);
    } catch (const UsageError& error) {
        return failed(std::string(error.what()) + " (see --help)");
    }
    if (options.help) {
        std::cout << renderHelpText();
        return 0;
    }
    return render(options);
}

}  // namespace quorvel::mcp::render
