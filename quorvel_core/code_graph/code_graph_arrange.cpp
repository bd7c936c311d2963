#include "quorvel_core/code_graph/code_graph_arrange.hpp"

#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/scene/layout/group_title.hpp"

#include <boost/json/object.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace quorvel::code_graph::detail {
namespace {

namespace bj = boost::json;

// Geometry of a file group, in world units.
constexpr double kGroupMargin = 16;
constexpr double kCardGap = 12;
constexpr double kDefaultCardWidth = 260;
// Between groups of a row, and between rows.
constexpr double kColumnGap = 80;
constexpr double kRowGap = 60;


// The smallest c with c × c ≥ count, at least 1.
std::size_t columnsFor(std::size_t count) {
    auto columns = static_cast<std::size_t>(std::sqrt(static_cast<double>(count)));
    while (columns * columns < count) ++columns;
    return std::max<std::size_t>(columns, 1);
}

// Stacks the group's cards (it always holds its file card) and sizes the
// group around them.
void stackCards(bj::object& group, const CardSizes& sizes) {
    double top = scene::layout::kGroupTitleStrip + kGroupMargin;
    double widest = kDefaultCardWidth;
    for (bj::value& entry : group.at("children").as_array()) {
        bj::object& card = entry.as_object();
        const auto size = sizes.find(json::textFormOf(card, "id"));
        const double width = size != sizes.end() ? size->second.width : kDefaultCardWidth;
        const double height = size != sizes.end() ? size->second.height : card.at("height").to_number<double>();
        json::setValue(card, "x", json::integerIfWhole(kGroupMargin));
        json::setValue(card, "y", json::integerIfWhole(top));
        json::setValue(card, "width", json::integerIfWhole(width));
        json::setValue(card, "height", json::integerIfWhole(height));
        widest = std::max(widest, width);
        top += height + kCardGap;
    }
    // The last card has no gap below it, only the margin.
    json::setValue(group, "width", json::integerIfWhole(widest + 2 * kGroupMargin));
    json::setValue(group, "height", json::integerIfWhole(top - kCardGap + kGroupMargin));
}

}  // namespace

void arrangeGroups(bj::array& groups, const CardSizes& sizes) {
    const std::size_t columns = columnsFor(groups.size());
    double x = 0;
    double rowTop = 0;
    double rowHeight = 0;
    std::size_t column = 0;
    for (bj::value& entry : groups) {
        bj::object& group = entry.as_object();
        stackCards(group, sizes);
        const double width = group.at("width").to_number<double>();
        const double height = group.at("height").to_number<double>();
        json::setValue(group, "x", json::integerIfWhole(x));
        json::setValue(group, "y", json::integerIfWhole(rowTop));
        rowHeight = std::max(rowHeight, height);
        if (++column < columns) {
            x += width + kColumnGap;
            continue;
        }
        rowTop += rowHeight + kRowGap;
        x = 0;
        rowHeight = 0;
        column = 0;
    }
}

}  // namespace quorvel::code_graph::detail
