#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::mcp::render {

// Raised when librsvg cannot read or draw the picture.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SVG picture drawn into a PNG image through librsvg, at one and a half
// pixels per world unit, less for pictures so large that the image would
// pass 8,192 pixels on a side or 32 million pixels in all.
std::string pngOfSvg(std::string_view svg);

}  // namespace quorvel::mcp::render
