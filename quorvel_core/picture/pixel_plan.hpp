#pragma once

#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/picture/scene_svg.hpp"

namespace quorvel::picture {

// Pixels per world unit at which the pictures' smallest text (11 units)
// still reads, at some 8 pixels.
inline constexpr double kLegibleScale = 0.75;

// The limits a picture is drawn within.
struct PixelCaps {
    double preferredScale;  // pixels per world unit when the caps allow it
    double maxLongEdge;     // pixels on the longer side
    double maxPixels;       // pixels in all
    double overviewBelow;   // a scale under this draws the overview
};

// The size of the image that shows a world rectangle.
struct PixelPlan {
    double scale = 0;  // pixels per world unit
    int width = 1;     // pixels
    int height = 1;
    PictureDetail detail = PictureDetail::full;

    bool legible() const { return scale >= kLegibleScale; }
    // The world rectangle the image covers: from the window's corner, the
    // image's own size at the scale (a little more than the window, for
    // whole pixels).
    geometry::Rect world(const geometry::Rect& window) const;
};

// The largest scale up to the preferred one at which the window fits the
// caps, and the image size at it; the overview when that scale is under
// the caps' threshold. A window without area counts as one unit on a side.
PixelPlan planPixels(const geometry::Rect& window, const PixelCaps& caps);

// The same window drawn at `scale` (within the caps' pixel counts too).
PixelPlan planPixelsAt(const geometry::Rect& window, double scale, const PixelCaps& caps);

}  // namespace quorvel::picture
