#include "quorvel_core/code_graph/seed_namespace.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace quorvel::code_graph {
namespace {

constexpr std::string_view kPrefix = "code-";

bool isKeptAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// \p{L} and \p{N}: every letter and every number of any script.
bool isKept(UChar32 c) {
    return c == '_' || c == '-' || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

std::string_view afterLastScope(std::string_view seed) {
    const auto scope = seed.rfind("::");
    return scope == std::string_view::npos ? seed : seed.substr(scope + 2);
}

}  // namespace

// One "_" per code point that is replaced; bytes that are not UTF-8 count as
// U+FFFD, which is replaced.
std::string nsPartOf(std::string_view seed) {
    const std::string_view part = afterLastScope(seed);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(part.data());
    const auto length = static_cast<std::int32_t>(part.size());
    std::string out;
    out.reserve(part.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, offset, length, c);
        if (isKept(c)) {
            out.append(part.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        } else {
            out += '_';
        }
    }
    return out;
}

// The earlier versions replaced UTF-16 code units: one "_" per character,
// two for a character above U+FFFF.
std::string nsPartLegacy(std::string_view seed) {
    const std::string_view part = afterLastScope(seed);
    std::string out;
    out.reserve(part.size());
    for (const char byte : part) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            out += isKeptAscii(c) ? byte : '_';
        } else if ((c & 0xC0) != 0x80) {
            out += c >= 0xF0 ? "__" : "_";
        }
    }
    return out;
}

std::string seedNamespace(std::string_view seed, const std::function<bool(std::string_view)>& inUse) {
    std::string current = std::string(kPrefix) + nsPartOf(seed);
    std::string legacy = std::string(kPrefix) + nsPartLegacy(seed);
    if (current == legacy) return current;
    if (!inUse(current) && inUse(legacy)) return legacy;
    return current;
}

}  // namespace quorvel::code_graph
