/*
 * Turns 32-bit pixels into an in-memory PNG through libpng, one row at a time. libpng hands its
 * output to appendTo, which grows the result string. Its errors jump back to the setjmp point,
 * where the writer is freed and PngError is thrown.
 */
#include "quorvel_mcp/png/png_encoding.hpp"

#include "quorvel_mcp/png/png_picture.hpp"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace quorvel::mcp::png {
namespace {

// zlib's level 3 and the "up" filter: a few times faster than the default
// level with every filter tried, for pictures a tenth or so larger.
constexpr int kCompressionLevel = 3;

// The io pointer is the string given to png_set_write_fn; libpng may call this many times for one
// image.
void appendTo(png_structp writer, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

}  // namespace

std::string encodePng(const unsigned char* pixels, int width, int height, int stride) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer == nullptr) throw PngError("no memory for the PNG encoder");
    png_infop info = png_create_info_struct(writer);
    // Everything C++ is made before the jump point, which libpng's errors return to.
    std::string encoded;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // A null info is tested first, so the jump point is set only with both structures in place;
    // png_destroy_write_struct accepts the null one.
    if (info == nullptr || setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        throw PngError("the image could not be encoded as PNG");
    }
    png_set_write_fn(writer, &encoded, &appendTo, &flushNothing);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(writer, kCompressionLevel);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(writer, info);
    for (int y = 0; y < height; ++y) {
        // Rows start stride bytes apart, which may be more than width * 4.
        const unsigned char* line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            // Copying the word avoids alignment and aliasing trouble, and the shifts then work in
            // either byte order: 0xFF336699 gives 0x33, 0x66, 0x99.
            std::memcpy(&pixel, line + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
            png_byte* out = &row[static_cast<std::size_t>(x) * 3];
            out[0] = static_cast<png_byte>(pixel >> 16);
            out[1] = static_cast<png_byte>(pixel >> 8);
            out[2] = static_cast<png_byte>(pixel);
        }
        png_write_row(writer, row.data());
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return encoded;
}

}  // namespace quorvel::mcp::png
