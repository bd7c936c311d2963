#pragma once

#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/picture/picture_items.hpp"
#include "quorvel_core/scene/model/scene.hpp"

#include <string>

namespace quorvel::picture {

// How much a picture shows of each thing.
enum class PictureDetail {
    full,      // cards with their titles and rows, shapes and groups with their texts, edges
    overview,  // groups and the other nodes as plain blocks: no text, no edges
};

// A laid-out scene as an SVG picture: group frames first, then cards,
// shapes and links in walk order, so that a card in a slot lies over the
// card holding it, and the edges over everything, so that an edge between
// fields of nested cards stays visible. Texts stay SVG text, searchable in the picture.
// Hidden nodes, and everything inside them, are left out.
std::string sceneSvg(const scene::Scene& scene);

// The part of the picture inside the world rectangle `window` (which
// becomes the picture's view box), written with only the things that touch
// it, so that the markup of one part of a large scene stays small.
std::string windowSvg(const PictureItems& items, const geometry::Rect& window, PictureDetail detail);

}  // namespace quorvel::picture
