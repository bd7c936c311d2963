#pragma once

#include "quorvel_core/scene/model/scene.hpp"

#include <string>

namespace quorvel::picture {

// A laid-out scene as an SVG picture: group frames first, then cards,
// shapes and links in walk order, so that a card in a slot lies over the
// card holding it, and the edges over everything, so that an edge between
// fields of nested cards stays visible. Texts stay SVG text, searchable in the picture.
// Hidden nodes, and everything inside them, are left out.
std::string sceneSvg(const scene::Scene& scene);

}  // namespace quorvel::picture
