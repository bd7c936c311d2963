/*
 * Fits a world window into an image: formulas lower the scale to the caps, loops then nudge it
 * down until the rounded-up sides fit too, and size and detail follow from the final scale.
 */
#include "quorvel_core/picture/pixel_plan.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::picture {
namespace {

// At least 1 and finite, so the divisions in planPixelsAt never meet zero.
double side(double length) { return std::isfinite(length) ? std::max(length, 1.0) : 1.0; }

int pixels(double length, double scale) { return std::max(1, static_cast<int>(std::ceil(side(length) * scale))); }

}  // namespace

geometry::Rect PixelPlan::world(const geometry::Rect& window) const {
    // A window 101 wide at scale 0.75 takes 76 pixels, which cover about 101.33 units. The scale
    // must be above zero.
    return {window.left, window.top, width / scale, height / scale};
}

PixelPlan planPixels(const geometry::Rect& window, const PixelCaps& caps) {
    return planPixelsAt(window, caps.preferredScale, caps);
}

PixelPlan planPixelsAt(const geometry::Rect& window, double scale, const PixelCaps& caps) {
    const double wide = side(window.width);
    const double high = side(window.height);
    scale = std::min(scale, caps.maxLongEdge / std::max(wide, high));
    // The pixel count grows with the square of the scale, hence the root.
    scale = std::min(scale, std::sqrt(caps.maxPixels / (wide * high)));
    // Rounding the sides up adds up to a row and a column beyond the count,
    // and rounding errors a pixel beyond the long edge.
    while (scale > 0 && static_cast<double>(pixels(wide, scale)) * pixels(high, scale) > caps.maxPixels)
        scale *= 0.999;
    while (scale > 0 && std::max(pixels(wide, scale), pixels(high, scale)) > caps.maxLongEdge) scale *= 1 - 1e-9;
    PixelPlan plan;
    plan.scale = scale;
    plan.width = pixels(wide, scale);
    plan.height = pixels(high, scale);
    plan.detail = scale < caps.overviewBelow ? PictureDetail::overview : PictureDetail::full;
    return plan;
}

}  // namespace quorvel::picture
