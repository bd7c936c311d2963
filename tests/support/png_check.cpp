/*
 * Tells whether bytes, or base64 text holding them, form a PNG that cairo can decode in full, and
 * reports its size. The text is first turned into bytes, which then take the same path as a raw
 * file: a signature check, then cairo pulling data through a callback.
 */
#include "png_check.hpp"

#include <cairo.h>

#include <cstring>
#include <string>

namespace quorvel::test_support {
namespace {

constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::optional<std::string> bytesOf(std::string_view base64) {
    if (base64.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    unsigned group = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (const char c : base64) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::size_t digit = kDigits.find(c);
        if (digit == std::string_view::npos || padding > 0) return std::nullopt;
        // Six bits enter per digit and a byte leaves once eight are waiting. For "TW" the digits
        // are 19 and 22, so group is 1238; shifted right by 4 it gives 77, the letter M. Bits
        // already used stay above, and the mask hides them.
        group = group << 6 | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(group >> bits & 0xFF);
        }
    }
    if (padding > 2) return std::nullopt;
    return bytes;
}

struct Reading {
    std::string_view left;
};

cairo_status_t readFrom(void* closure, unsigned char* data, unsigned int length) {
    auto* reading = static_cast<Reading*>(closure);
    // A file cut short ends in a read error instead of a partly filled buffer.
    if (reading->left.size() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reading->left.data(), length);
    reading->left.remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<PngImage> readPng(std::string_view bytes) {
    if (!bytes.starts_with("\x89PNG\r\n\x1a\n")) return std::nullopt;
    Reading reading{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&readFrom, &reading);
    const bool read = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    // On failure cairo still returns a surface object, which may be queried and must be destroyed,
    // so the status is judged only afterwards.
    const PngImage image{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), bytes.size()};
    cairo_surface_destroy(surface);
    if (!read) return std::nullopt;
    return image;
}

std::optional<PngImage> decodedPng(std::string_view base64) {
    const std::optional<std::string> bytes = bytesOf(base64);
    if (!bytes) return std::nullopt;
    return readPng(*bytes);
}

}  // namespace quorvel::test_support
