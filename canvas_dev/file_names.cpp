/*
 * Turns request names into file stems and back. Both directions share keptAsIs and kHexDigits, and
 * the decoder refuses escapes the encoder would not write, so changing the kept bytes also changes
 * which existing files are recognised.
 */
#include "canvas_dev/file_names.hpp"

#include <cstddef>

namespace quorvel::canvas_dev {
namespace {

// Leaves room for the ".json" suffix within the usual 255-byte limit.
constexpr std::size_t kMaxStemLength = 240;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool keptAsIs(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

int hexValue(char c) {
    const auto at = kHexDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::optional<std::string> fileStemFor(std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::string stem;
    for (const char c : name) {
        if (keptAsIs(c)) {
            stem += c;
            continue;
        }
        // A negative char would shift and index wrongly, hence unsigned. "A" is 0x41 and becomes
        // "%41".
        const auto byte = static_cast<unsigned char>(c);
        stem += '%';
        stem += kHexDigits[byte >> 4];
        stem += kHexDigits[byte & 0xF];
    }
    // The limit applies to the encoded form: 80 escaped bytes make 240 and pass, 81 make 243 and
    // do not.
    if (stem.size() > kMaxStemLength) return std::nullopt;
    return stem;
}

std::optional<std::string> nameFromFileStem(std::string_view stem) {
    std::string name;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        if (keptAsIs(stem[i])) {
            name += stem[i];
            continue;
        }
        if (stem[i] != '%' || i + 2 >= stem.size()) return std::nullopt;
        const int high = hexValue(stem[i + 1]);
        const int low = hexValue(stem[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%61" gives 6 * 16 + 1 = 97, which is "a", so the next check refuses it.
        const char decoded = static_cast<char>(high * 16 + low);
        // A byte that could have been kept as it is was not written by us.
        if (keptAsIs(decoded)) return std::nullopt;
        name += decoded;
        i += 2;
    }
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace quorvel::canvas_dev
