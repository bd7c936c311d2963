#pragma once

#include "../layout/card_fixture.hpp"

#include "quorvel_core/scene/layout/card_layout.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"

#include <memory>
#include <string>

namespace quorvel::scene::testing {

// A scene to join nodes by edges: boxes (plain shapes, whose side ports sit
// at their vertical middle) and cards of the types a test registers.
class EdgeFixture : public CardFixture {
protected:
    // A box in the root, its world rectangle as given.
    std::shared_ptr<ShapeNode> box(const std::string& id, double x, double y, double width = 100,
                                  double height = 50) {
        return scene->root()->addChild(
            std::make_shared<ShapeNode>(NodeInit{.id = id, .x = x, .y = y, .width = width, .height = height}));
    }

    // A laid-out card in the root at (x, y), then given the width and height
    // (when not 0) so that the test controls its rectangle.
    std::shared_ptr<TypedNode> placedCard(const std::string& id, const std::string& typeId, double x, double y,
                                          double width = 100, double height = 0) {
        auto node = scene->root()->addChild(card(typeId, "{}", {.id = id, .x = x, .y = y, .width = width}));
        layout::layoutCard(*node);
        node->width = width;
        if (height > 0) node->height = height;
        return node;
    }

    // An edge from `from` to `to` in the root.
    std::shared_ptr<Edge> edge(const std::string& id, const std::shared_ptr<Node>& from,
                               const std::shared_ptr<Node>& to, EdgeFields fields = {}) {
        return scene->root()->addChild(std::make_shared<Edge>(from, to, NodeInit{.id = id}, std::move(fields)));
    }
};

}  // namespace quorvel::scene::testing
