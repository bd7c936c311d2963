#include "quorvel_core/picture/picture_text.hpp"

#include "quorvel_core/scene/layout/card_width.hpp"
#include "quorvel_core/text/utf16_length.hpp"
#include "quorvel_core/text/utf16_prefix.hpp"

#include <cmath>

namespace quorvel::picture {
namespace {

constexpr std::string_view kEllipsis = "…";

}  // namespace

std::string fitted(std::string_view text, double width) {
    if (!(width > scene::layout::kCharAdvance)) return {};
    const double room = std::floor(width / scene::layout::kCharAdvance);
    const auto units = room >= 1e9 ? std::size_t{1000000000} : static_cast<std::size_t>(room);
    if (text::utf16Length(text) <= units) return std::string(text);
    std::string cut(text::utf16Prefix(text, units - 1));
    cut += kEllipsis;
    return cut;
}

}  // namespace quorvel::picture
