/*
 * Walks the text byte by byte and decides the output from each lead byte alone, so continuation
 * bytes add nothing: "é" (0xC3 0xA9) gives one "_".
 */
#include "quorvel_core/text/ascii_identifier.hpp"

namespace quorvel::text {
namespace {

bool isKept(unsigned char c, std::string_view alsoKept) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           alsoKept.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string asciiIdentifier(std::string_view utf8, std::string_view alsoKept) {
    std::string out;
    out.reserve(utf8.size());
    for (const char byte : utf8) {
        const auto lead = static_cast<unsigned char>(byte);
        if (lead < 0x80) {
            // Only ASCII bytes reach isKept, so a non-ASCII character listed in alsoKept is still
            // replaced.
            out += isKept(lead, alsoKept) ? byte : '_';
        } else if ((lead & 0xC0) != 0x80) {
            // The lead byte of a character; four bytes make a surrogate pair.
            out += lead >= 0xF0 ? "__" : "_";
        }
    }
    return out;
}

}  // namespace quorvel::text
