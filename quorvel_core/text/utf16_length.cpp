#include "quorvel_core/text/utf16_length.hpp"

namespace quorvel::text {

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char byte : utf8) {
        const auto lead = static_cast<unsigned char>(byte);
        if ((lead & 0xC0) == 0x80) continue;  // continuation byte
        units += lead >= 0xF0 ? 2 : 1;        // a four-byte sequence is a surrogate pair
    }
    return units;
}

}  // namespace quorvel::text
