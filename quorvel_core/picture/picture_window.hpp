#pragma once

#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/picture/picture_items.hpp"
#include "quorvel_core/scene/model/node.hpp"

#include <string>
#include <vector>

namespace quorvel::picture {

// Which part of a scene a picture shows.

// A node and its surroundings: its box with room around it for its
// neighbours and the edges that reach it.
geometry::Rect framedWindow(const scene::Node& node);

// Whether a region asked for can be drawn: finite, with area, and sharing
// some of the scene's bounds.
bool drawableRegion(const geometry::Rect& region, const geometry::Rect& sceneBounds);

// Keys worth framing for a closer look at the window: the outermost groups
// that touch it, largest first, else its largest other nodes; at most `most`.
std::vector<std::string> keysToFrame(const PictureItems& items, const geometry::Rect& window, std::size_t most);

}  // namespace quorvel::picture
