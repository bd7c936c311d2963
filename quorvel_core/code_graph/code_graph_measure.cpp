#include "quorvel_core/code_graph/code_graph_measure.hpp"

#include "quorvel_core/code_graph/code_graph_types.hpp"
#include "quorvel_core/scene/model/loaded_scene.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <boost/json/object.hpp>

#include <memory>

namespace quorvel::code_graph::detail {

namespace bj = boost::json;

CardSizes measureCards(bj::array& groups) {
    bj::object bundle(3);
    bundle["version"] = 1;
    bundle["tree"] = std::move(groups);
    bundle["edges"] = bj::array();
    std::unique_ptr<scene::LoadedScene> loaded;
    try {
        loaded = std::make_unique<scene::LoadedScene>(std::move(bundle), codeGraphTypes());
    } catch (...) {
        // A failed load has given the bundle back.
        groups = std::move(bundle["tree"].as_array());
        throw;
    }
    // The loaded nodes copy what they keep of the records, so the groups go
    // back to the caller right after the load.
    groups = std::move(loaded->bundle()["tree"].as_array());
    scene::Scene& scene = loaded->scene();
    scene.layout();

    CardSizes sizes;
    for (const auto& node : scene.all()) {
        const auto* card = dynamic_cast<const scene::TypedNode*>(node.get());
        if (!card || (card->typeId != "code-file" && card->typeId != "code-class")) continue;
        sizes[card->id] = {card->width, card->height};
    }
    return sizes;
}

}  // namespace quorvel::code_graph::detail
