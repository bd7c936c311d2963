#include "quorvel_core/code_graph/code_graph_measure.hpp"

#include "quorvel_core/code_graph/code_graph_types.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/scene/model/loaded_scene.hpp"

#include <boost/json/kind.hpp>
#include <boost/json/object.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::code_graph::detail {
namespace {

namespace bj = boost::json;

// All that the card layout reads of a code graph card, as one text: its
// type, the width it grows from, the "lang" value (a file card hides its
// Dart-only rows for other languages) and how many member cards its slot
// holds. Its other values fill one row each whatever they hold, the member
// cards are alike whatever they hold, and the records carry no collapsed or
// compact flags. Laying out every card would load and lay out 60,000 cards
// for a large outline; the cards of one shape number a few.
class CardShape {
public:
    // The shape of `card`, valid until the next call.
    const std::string& of(const bj::object& card) {
        text_.clear();
        append(card.if_contains("typeId"));
        append(card.if_contains("width"));
        const bj::value* values = card.if_contains("values");
        append(values && values->is_object() ? values->get_object().if_contains("lang") : nullptr);
        const bj::value* children = card.if_contains("children");
        text_ += std::to_string(children && children->is_array() ? children->get_array().size() : 0);
        return text_;
    }

private:
    // The value's kind, so that 1 and "1" differ, and its text form after
    // its length, so that no text runs into the next; "absent" for none.
    void append(const bj::value* value) {
        if (!value) {
            text_ += "absent ";
            return;
        }
        form_.clear();
        json::appendTextForm(form_, *value);
        text_ += bj::to_string(value->kind());
        text_ += std::to_string(form_.size());
        text_ += ':';
        text_ += form_;
    }

    std::string text_;
    std::string form_;
};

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
    CardShape shape;
    boost::unordered_flat_map<std::string, std::size_t> shapeIndex;
    bj::array firstOfShape;
    std::vector<std::pair<std::string, std::size_t>> cardShapes;  // card id, shape index
    for (const bj::value& group : groups) {
        for (const bj::value& entry : group.at("children").as_array()) {
            const bj::object& card = entry.as_object();
            const std::string& shapeText = shape.of(card);
            auto found = shapeIndex.find(shapeText);
            if (found == shapeIndex.end()) {
                found = shapeIndex.emplace(shapeText, firstOfShape.size()).first;
                firstOfShape.push_back(card);
            }
            cardShapes.emplace_back(json::textFormOf(card, "id"), found->second);
        }
    }
    const std::vector<CardSize> shapeSizes = layOut(std::move(firstOfShape));
    CardSizes sizes;
    sizes.reserve(cardShapes.size());
    for (auto& [id, index] : cardShapes) sizes.insert_or_assign(std::move(id), shapeSizes.at(index));
    return sizes;
}

}  // namespace quorvel::code_graph::detail
