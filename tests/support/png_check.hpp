#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::test_support {

// A PNG image read back in full.
struct PngImage {
    int width;
    int height;
    std::size_t bytes;  // of the PNG file
};

// The PNG file's bytes decoded pixel by pixel through cairo; none when they
// are not a readable PNG.
std::optional<PngImage> readPng(std::string_view bytes);

// The same for an image carried as base64 text; none when the text is not base64.
std::optional<PngImage> decodedPng(std::string_view base64);

}  // namespace quorvel::test_support
