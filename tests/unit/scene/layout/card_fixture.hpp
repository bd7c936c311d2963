#pragma once

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/scene/model/mirror_node.hpp"
#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"
#include "quorvel_core/types/type_registry.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::scene::testing {

// A scene with a registry of the node types a test writes as JSON. The
// type documents live in the fixture as long as the registry reads them.
class CardFixture : public ::testing::Test {
protected:
    // Registers the type documents of a JSON array, replacing earlier ones.
    void types(std::string_view json) {
        typeDocs_ = json::parseJson(json).as_array();
        std::vector<types::NodeType> views;
        for (boost::json::value& doc : typeDocs_) views.emplace_back(doc.as_object());
        registry->replaceAll(views);
    }

    std::shared_ptr<TypedNode> card(const std::string& typeId, std::string_view values = "{}",
                                    const NodeInit& init = {}) {
        return std::make_shared<TypedNode>(
            init, typeId, registry, std::make_shared<boost::json::object>(json::parseJson(values).as_object()));
    }

    // `child` placed in the slot `fieldId` of `parent`.
    template <class T>
    std::shared_ptr<T> inSlot(const std::shared_ptr<TypedNode>& parent, std::shared_ptr<T> child,
                              const std::string& fieldId) {
        child->fieldId = fieldId;
        return parent->addChild(std::move(child));
    }

    std::shared_ptr<ShapeNode> rect(double width, double height) {
        return std::make_shared<ShapeNode>(NodeInit{.width = width, .height = height});
    }

    std::shared_ptr<types::TypeRegistry> registry = std::make_shared<types::TypeRegistry>();
    std::shared_ptr<Scene> scene = Scene::create();

private:
    boost::json::array typeDocs_;
};

}  // namespace quorvel::scene::testing
