/*
 * Limits a text's length by comparing and cutting with utf16Prefix.
 */
#include "quorvel_core/text/shortened.hpp"

#include "quorvel_core/text/utf16_prefix.hpp"

namespace quorvel::text {

std::string shortened(std::string_view text, std::size_t maxUnits, std::size_t keptUnits, std::string_view marker) {
    // Both sizes are in bytes; they match exactly when nothing had to be cut.
    if (utf16Prefix(text, maxUnits).size() == text.size()) return std::string(text);
    std::string cut(utf16Prefix(text, keptUnits));
    cut += marker;
    return cut;
}

}  // namespace quorvel::text
