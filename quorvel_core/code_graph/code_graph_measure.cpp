#include "quorvel_core/code_graph/code_graph_measure.hpp"

#include "quorvel_core/code_graph/code_graph_types.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/scene/model/loaded_scene.hpp"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace quorvel::code_graph::detail {
namespace {

namespace bj = boost::json;

// All that the card layout reads of a code graph card: its type, the width
// it grows from, the "lang" value (a file card hides its Dart-only rows for
// other languages) and how many member cards its slot holds. Its other
// values fill one row each whatever they hold, the member cards are alike
// whatever they hold, and the records carry no collapsed or compact flags.
// Laying out every card would load and lay out 60,000 cards for a large
// outline; the cards of one shape number a few.
struct CardShape {
    std::string typeId;
    std::string width;
    std::string lang;
    std::size_t members = 0;

    auto operator<=>(const CardShape&) const = default;
};

// A value as part of a shape: its JSON text, so that 1 and "1" differ;
// empty when absent.
std::string shapePart(const bj::object& object, std::string_view key) {
    const bj::value* value = object.if_contains(key);
    return value ? bj::serialize(*value) : std::string();
}

CardShape shapeOf(const bj::object& card) {
    const bj::value* values = card.if_contains("values");
    const bj::value* children = card.if_contains("children");
    return {.typeId = json::textFormOf(card, "typeId"),
            .width = shapePart(card, "width"),
            .lang = values && values->is_object() ? shapePart(values->get_object(), "lang") : std::string(),
            .members = children && children->is_array() ? children->get_array().size() : 0};
}

// The sizes of the cards, laid out as top-level records of a scratch scene.
std::vector<CardSize> layOut(bj::array cards) {
    scene::LoadedScene loaded(bj::object{{"version", 1}, {"tree", std::move(cards)}, {"edges", bj::array()}},
                              codeGraphTypes(), scene::RecordObjects::moved);
    scene::Scene& scene = loaded.scene();
    scene.layout();
    std::vector<CardSize> sizes;
    for (const auto& child : scene.root()->children()) sizes.push_back({child->width, child->height});
    return sizes;
}

}  // namespace

CardSizes measureCards(const bj::array& groups) {
    std::map<CardShape, std::size_t> shapeIndex;
    bj::array firstOfShape;
    std::vector<std::pair<std::string, std::size_t>> cardShapes;  // card id, shape index
    for (const bj::value& group : groups) {
        for (const bj::value& entry : group.at("children").as_array()) {
            const bj::object& card = entry.as_object();
            const auto [found, isNew] = shapeIndex.try_emplace(shapeOf(card), firstOfShape.size());
            if (isNew) firstOfShape.push_back(card);
            cardShapes.emplace_back(json::textFormOf(card, "id"), found->second);
        }
    }
    const std::vector<CardSize> shapeSizes = layOut(std::move(firstOfShape));
    CardSizes sizes;
    sizes.reserve(cardShapes.size());
    for (auto& [id, shape] : cardShapes) sizes.insert_or_assign(std::move(id), shapeSizes.at(shape));
    return sizes;
}

}  // namespace quorvel::code_graph::detail
