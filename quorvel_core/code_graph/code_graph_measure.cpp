#include "quorvel_core/code_graph/code_graph_measure.hpp"

#include "quorvel_core/code_graph/code_graph_types.hpp"
#include "quorvel_core/scene/model/scene_load.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <boost/json/object.hpp>

namespace quorvel::code_graph::detail {

namespace bj = boost::json;

CardSizes measureCards(bj::array& groups) {
    // The registry views the bundle's type documents: both live until the
    // sizes have been read. The loaded nodes copy what they keep of the
    // records, so the groups go back to the caller right after the load.
    bj::object bundle(4);
    bundle["version"] = 1;
    bundle["types"] = codeGraphTypes();
    bundle["tree"] = std::move(groups);
    bundle["edges"] = bj::array();
    const auto registry = std::make_shared<types::TypeRegistry>();
    const auto scene = scene::Scene::create();
    scene::fromJson(*scene, bundle, registry);
    groups = std::move(bundle["tree"].as_array());
    scene->layout();

    CardSizes sizes;
    for (const auto& node : scene->all()) {
        const auto* card = dynamic_cast<const scene::TypedNode*>(node.get());
        if (!card || (card->typeId != "code-file" && card->typeId != "code-class")) continue;
        sizes[card->id] = {card->width, card->height};
    }
    return sizes;
}

}  // namespace quorvel::code_graph::detail
