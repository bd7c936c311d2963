/*
 * Turns the text that names a folder into a namespace, in a current form that keeps letters and
 * numbers of every script and a legacy ASCII form, and chooses between them. Both forms start from
 * the same tail of the text and get the same prefix, so a difference can come only from how
 * characters are replaced.
 */
#include "quorvel_core/code_graph/picture_namespace.hpp"

#include "quorvel_core/text/ascii_identifier.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace quorvel::code_graph {
namespace {

constexpr std::string_view kPrefix = "code-";

// \p{L} and \p{N}: every letter and every number of any script.
bool isKept(UChar32 c) {
    return c == '_' || c == '-' || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

std::string_view afterLastScope(std::string_view folder) {
    const auto scope = folder.rfind("::");
    return scope == std::string_view::npos ? folder : folder.substr(scope + 2);
}

}  // namespace

// One "_" per code point that is replaced; bytes that are not UTF-8 count as
// U+FFFD, which is replaced.
std::string namespacePart(std::string_view folder) {
    const std::string_view part = afterLastScope(folder);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(part.data());
    const auto length = static_cast<std::int32_t>(part.size());
    std::string out;
    out.reserve(part.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, offset, length, c);
        // "Größe 1" gives "Größe_1": the macro has moved `offset` past the whole code point, so a
        // kept letter of several bytes is copied unchanged as the range from `start`.
        if (isKept(c)) {
            out.append(part.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        } else {
            out += '_';
        }
    }
    return out;
}

std::string legacyNamespacePart(std::string_view folder) {
    return text::asciiIdentifier(afterLastScope(folder), "_-");
}

std::string pictureNamespace(std::string_view folder, const std::function<bool(std::string_view)>& inUse) {
    std::string current = std::string(kPrefix) + namespacePart(folder);
    std::string legacy = std::string(kPrefix) + legacyNamespacePart(folder);
    if (current == legacy) return current;
    // The legacy form wins only when it alone is in use. With both in use, or neither, the current
    // form is returned, so new pictures never start out under the legacy one.
    if (!inUse(current) && inUse(legacy)) return legacy;
    return current;
}

}  // namespace quorvel::code_graph
