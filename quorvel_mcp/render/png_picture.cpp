/*
 * Draws SVG text into a PNG held in memory: librsvg parses it and gives its size, a scale is
 * chosen from that size, cairo rasterises it, and the encoded bytes are gathered in a string. The
 * handle, surface and context have owners that release them when a later step throws.
 */
#include "quorvel_mcp/render/png_picture.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quorvel::mcp::render {
namespace {

constexpr double kPixelsPerUnit = 1.5;
constexpr double kMaxSide = 8192;
constexpr double kMaxPixels = 32e6;

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes over the error: its text is copied first, then it is freed before the throw.
[[noreturn]] void failWith(const char* what, GError* error) {
    std::string message = what;
    if (error != nullptr) {
        message += ": ";
        message += error->message;
        g_error_free(error);
    }
    throw PngError(message);
}

// The smallest of four limits wins: the preferred scale, one for each side, and one for the area,
// which takes a square root because scaling changes both sides. For 8,000 by 4,000 they are 1.5,
// 1.024, 2.048 and 1, so the scale is 1.
double scaleFor(double width, double height) {
    double scale = kPixelsPerUnit;
    scale = std::min(scale, kMaxSide / std::max(width, 1.0));
    scale = std::min(scale, kMaxSide / std::max(height, 1.0));
    scale = std::min(scale, std::sqrt(kMaxPixels / std::max(width * height, 1.0)));
    return scale;
}

// Cairo calls this repeatedly with pieces of the file; closure is the string given to the write
// call.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string pngOfSvg(std::string_view svg) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectRelease> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) failWith("the picture is not readable SVG", error);

    gdouble width = 0;
    gdouble height = 0;
    // The negated comparisons refuse NaN along with zero and negative sizes.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || !(width > 0) || !(height > 0))
        throw PngError("the picture has no size");
    const double scale = scaleFor(width, height);
    // Rounded up to whole pixels: 100.5 units at 1.5 make 150.75, hence 151.
    const int pixelsWide = std::max(1, static_cast<int>(std::ceil(width * scale)));
    const int pixelsHigh = std::max(1, static_cast<int>(std::ceil(height * scale)));

    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh));
    // Cairo reports a failed creation through the surface's status, not by a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw PngError("no memory for the image");
    std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
    // librsvg fits the picture to this rectangle, so the scale needs no separate transform.
    const RsvgRectangle viewport{0, 0, static_cast<double>(pixelsWide), static_cast<double>(pixelsHigh)};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error))
        failWith("the picture could not be drawn", error);

    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), &appendTo, &png) != CAIRO_STATUS_SUCCESS)
        throw PngError("the image could not be encoded as PNG");
    return png;
}

}  // namespace quorvel::mcp::render
