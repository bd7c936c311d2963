#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/scene.hpp"

#include <vector>

namespace quorvel::picture {

// What a picture of a laid-out scene draws, gathered once in drawing order
// with each thing's world box, so that a picture of one part of the scene,
// or of one band of a large picture, writes only what touches it.
//
// Holds pointers into the scene: the scene must outlive the items.
// Hidden nodes, and everything inside them, are left out.
class PictureItems {
public:
    struct Node {
        const scene::Node* node;
        geometry::Rect box;
    };
    struct Edge {
        const scene::Edge* edge;
        std::vector<geometry::Point> points;  // the drawn route, in world coordinates
        geometry::Rect box;
    };

    explicit PictureItems(const scene::Scene& scene);

    // Group frames, drawn first; cards, shapes and links in walk order, so
    // that a card in a slot lies over the card holding it; the edges last.
    const std::vector<Node>& groups() const { return groups_; }
    const std::vector<Node>& others() const { return others_; }
    const std::vector<Edge>& edges() const { return edges_; }

    // The world rectangle that holds everything drawn, with a margin; a
    // small square at the origin for a scene that draws nothing.
    geometry::Rect bounds() const;

private:
    std::vector<Node> groups_;
    std::vector<Node> others_;
    std::vector<Edge> edges_;
};

// Whether the two rectangles share a point. A box with a coordinate that is
// not a number counts as touching, so that it is drawn (as its markup
// writes it) rather than lost.
bool touches(const geometry::Rect& box, const geometry::Rect& window);

}  // namespace quorvel::picture
