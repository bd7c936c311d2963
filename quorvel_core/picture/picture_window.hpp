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

// Keys worth framing for a closer look at the window, at most `most`,
// largest first: the outermost nodes that touch it, passing over any that
// covers most of the window (framing it would show the same) and, when the
// window frames the node `framed`, that node and its ancestors, and
// preferring the nodes inside it.
std::vector<std::string> keysToFrame(const PictureItems& items, const geometry::Rect& window, std::size_t most,
                                     const scene::Node* framed = nullptr);

}  // namespace quorvel::picture
