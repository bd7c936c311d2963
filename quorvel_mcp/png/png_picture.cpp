/*
 * Renders a window of the scene into one cairo image and encodes it as PNG. drawPng walks the
 * image in bands; drawBand makes each band's SVG, halves the band while the markup is too large,
 * and has drawSvg render it through librsvg. The bands paint into the same pixel memory, which is
 * encoded after the last one. The cairo and GLib objects are released by their unique_ptr
 * deleters, also when PngError is thrown.
 */
#include "quorvel_mcp/png/png_picture.hpp"

#include "quorvel_core/picture/scene_svg.hpp"
#include "quorvel_mcp/png/png_encoding.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <memory>

namespace quorvel::mcp::png {
namespace {

using geometry::Rect;

// Rows of one band: a few hundred keeps each band's markup small in any
// picture a person would read.
constexpr int kBandRows = 256;
// A band whose markup passes this many bytes (some fifty thousand elements)
// is split in two, down to single rows, however crowded the scene.
constexpr std::size_t kMaxBandMarkup = 4 << 20;

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// Takes ownership of error: its message is copied before it is freed. With a null error the
// exception carries just the given text.
[[noreturn]] void failWith(const char* what, GError* error) {
    std::string message = what;
    if (error != nullptr) {
        message += ": ";
        message += error->message;
        g_error_free(error);
    }
    throw PngError(message);
}

void drawSvg(cairo_surface_t* target, const std::string& svg, int width, int height) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectRelease> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) failWith("the picture is not readable SVG", error);
    std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(target));
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error))
        failWith("the picture could not be drawn", error);
}

// Rows [firstRow, firstRow + rows) of the image, which shows `world`.
void drawBand(cairo_surface_t* image, const picture::PictureItems& items, const Rect& world,
              const picture::PixelPlan& plan, int firstRow, int rows) {
    // Dividing by the scale turns pixel rows into world units: at scale 2, row 256 lies at
    // world.top + 128.
    const Rect band{world.left, world.top + firstRow / plan.scale, world.width, rows / plan.scale};
    const std::string svg = picture::windowSvg(items, band, plan.detail);
    // The rows > 1 test ends the recursion, so a single row is drawn however long its markup is.
    // Five rows split into 2 and 3; subtracting keeps the odd row.
    if (svg.size() > kMaxBandMarkup && rows > 1) {
        const int upper = rows / 2;
        drawBand(image, items, world, plan, firstRow, upper);
        drawBand(image, items, world, plan, firstRow + upper, rows - upper);
        return;
    }
    // A view onto these rows of the image with its own origin, so the band's SVG is drawn from row
    // 0 and lands at firstRow.
    Surface rowsOfImage(cairo_surface_create_for_rectangle(image, 0, firstRow, plan.width, rows));
    drawSvg(rowsOfImage.get(), svg, plan.width, rows);
}

}  // namespace

std::string drawPng(const picture::PictureItems& items, const Rect& window, const picture::PixelPlan& plan) {
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, plan.width, plan.height));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) throw PngError("no memory for the image");
    const Rect world = plan.world(window);
    // A height of 600 gives bands of 256, 256 and 88 rows.
    for (int firstRow = 0; firstRow < plan.height; firstRow += kBandRows)
        drawBand(image.get(), items, world, plan, firstRow, std::min(kBandRows, plan.height - firstRow));
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(image.get());
    return encodePng(cairo_image_surface_get_data(image.get()), plan.width, plan.height,
                     cairo_image_surface_get_stride(image.get()));
}

}  // namespace quorvel::mcp::png
