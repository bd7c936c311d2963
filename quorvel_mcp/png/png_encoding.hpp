#pragma once

#include <cstdint>
#include <string>

namespace quorvel::mcp::png {

// An opaque image as PNG (8-bit RGB). `pixels` holds `height` rows of
// `stride` bytes, each pixel one native 32-bit word 0xAARRGGBB as cairo's
// images keep them; alpha is not written, since pictures are drawn on a
// white ground. Compressed for speed over size: the encoding of a picture
// must stay a small part of drawing it. Throws PngError.
std::string encodePng(const unsigned char* pixels, int width, int height, int stride);

}  // namespace quorvel::mcp::png
