#include "quorvel_core/picture/picture_text.hpp"

#include "quorvel_core/scene/layout/card_width.hpp"
#include "quorvel_core/text/shortened.hpp"

#include <cmath>

namespace quorvel::picture {
namespace {

constexpr std::string_view kEllipsis = "…";

}  // namespace

std::string fitted(std::string_view text, double width) {
    if (!(width > scene::layout::kCharAdvance)) return {};
    const double room = std::floor(width / scene::layout::kCharAdvance);
    const auto units = room >= 1e9 ? std::size_t{1000000000} : static_cast<std::size_t>(room);
    return text::shortened(text, units, units - 1, kEllipsis);
}

}  // namespace quorvel::picture
