/*
 * Encodes full three-byte groups first and then pads a rest of one or two bytes, so the output
 * length is always a multiple of four.
 */
#include "quorvel_core/text/base64.hpp"

#include <cstdint>

namespace quorvel::text {
namespace {

constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        // The cast to uint8_t keeps a byte of 0x80 or above from sign-extending over its
        // neighbours.
        const std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16 |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
                                    static_cast<std::uint8_t>(bytes[at + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[group >> shift & 63];
    }
    const std::size_t left = bytes.size() - at;
    if (left == 0) return out;
    // A lone "M" (0x4D) gives the group 0x4D0000, whose top digits are 19 and 16: "TQ==".
    std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16;
    if (left == 2) group |= static_cast<std::uint8_t>(bytes[at + 1]) << 8;
    out += kDigits[group >> 18 & 63];
    out += kDigits[group >> 12 & 63];
    out += left == 2 ? kDigits[group >> 6 & 63] : '=';
    out += '=';
    return out;
}

}  // namespace quorvel::text
