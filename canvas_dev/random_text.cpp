#include "canvas_dev/random_text.hpp"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace quorvel::canvas_dev {
namespace {

std::vector<unsigned char> randomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) throw std::runtime_error("no random bytes");
    return bytes;
}

}  // namespace

std::string randomHex(std::size_t bytes) {
    static constexpr std::string_view kHex = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : randomBytes(bytes)) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

// Bytes at or above the largest multiple of the alphabet's size are drawn
// again, so that no character is more likely than another.
std::string randomFrom(std::string_view alphabet, std::size_t count) {
    const std::size_t usable = 256 - 256 % alphabet.size();
    std::string text;
    while (text.size() < count) {
        for (const unsigned char byte : randomBytes(count - text.size())) {
            if (byte < usable) text += alphabet[byte % alphabet.size()];
        }
    }
    return text;
}

}  // namespace quorvel::canvas_dev
