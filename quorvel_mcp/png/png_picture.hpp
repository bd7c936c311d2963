#pragma once

#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/picture/picture_items.hpp"
#include "quorvel_core/picture/pixel_plan.hpp"

#include <stdexcept>
#include <string>

namespace quorvel::mcp::png {

// Raised when librsvg or cairo cannot draw or encode the picture.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The part of the picture from the window's corner, at the plan's scale,
// size and detail, as a PNG image.
//
// Drawn in horizontal bands: each band is an SVG of its own holding only the
// things that touch it, drawn through librsvg into its rows of the one
// image. librsvg thus never reads the whole of a large scene (it refuses
// documents of a million elements and holds every element read), and memory
// stays near the image's four bytes a pixel. Throws PngError.
std::string drawPng(const picture::PictureItems& items, const geometry::Rect& window, const picture::PixelPlan& plan);

}  // namespace quorvel::mcp::png
