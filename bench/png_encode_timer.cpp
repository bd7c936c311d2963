// Times the PNG encoding that a picture ends with: the image of one picture
// (a PNG file, as the picture tool or quorvel_render returned it) read back
// into the same kind of cairo image and encoded again with the encoder both
// use (png::encodePng), so that a driver can set the encoding beside the
// whole call.
//
//   png_encode_timer FILE [--runs N]
//
// Encodes once untimed, then N times timed (default 10), and prints one JSON
// object with the image's size and the median, p90 and min in milliseconds.
#include "latency_summary.hpp"

#include "quorvel_mcp/png/png_encoding.hpp"

#include <cairo.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvel::bench;

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

Clock::duration timeOneEncoding(cairo_surface_t* image) {
    const auto start = Clock::now();
    const std::string encoded =
        quorvel::mcp::png::encodePng(cairo_image_surface_get_data(image), cairo_image_surface_get_width(image),
                                     cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image));
    const auto elapsed = Clock::now() - start;
    if (encoded.empty()) throw std::runtime_error("the image could not be encoded");
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--runs"))
            throw std::invalid_argument("usage: png_encode_timer FILE [--runs N]");
        const std::size_t runs = argc == 4 ? std::stoul(argv[3]) : 10;
        std::unique_ptr<cairo_surface_t, SurfaceRelease> read(cairo_image_surface_create_from_png(argv[1]));
        if (cairo_surface_status(read.get()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("not a readable PNG: ") + argv[1]);
        // Pictures are drawn into ARGB images; an opaque PNG reads back as RGB24.
        const int width = cairo_image_surface_get_width(read.get());
        const int height = cairo_image_surface_get_height(read.get());
        std::unique_ptr<cairo_surface_t, SurfaceRelease> image(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        cairo_t* painter = cairo_create(image.get());
        cairo_set_source_surface(painter, read.get(), 0, 0);
        cairo_paint(painter);
        cairo_destroy(painter);
        cairo_surface_flush(image.get());
        timeOneEncoding(image.get());
        std::vector<Clock::duration> durations;
        const auto seriesStart = Clock::now();
        for (std::size_t k = 0; k < runs; ++k) durations.push_back(timeOneEncoding(image.get()));
        const double seconds = std::chrono::duration<double>(Clock::now() - seriesStart).count();
        std::printf("{\"width\":%d,\"height\":%d,%s}\n", width, height,
                    summaryJsonMembers(summarize(std::move(durations), seconds)).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "png_encode_timer: %s\n", e.what());
        return 1;
    }
}
