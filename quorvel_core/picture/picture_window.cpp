#include "quorvel_core/picture/picture_window.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::picture {
namespace {

using geometry::Rect;

// Room around a framed node: a share of its size, and at least the gap
// layout leaves between neighbours.
constexpr double kSurroundingShare = 0.15;
constexpr double kLeastSurrounding = 48;

double area(const Rect& box) { return box.width * box.height; }

// Depth below the scene's root: 1 for the root's children.
int depthOf(const scene::Node& node) {
    int depth = 0;
    for (const scene::Node* at = node.parent(); at != nullptr; at = at->parent()) ++depth;
    return depth;
}

std::vector<const PictureItems::Node*> outermost(const std::vector<PictureItems::Node>& nodes, const Rect& window) {
    std::vector<const PictureItems::Node*> touching;
    int least = 0;
    for (const PictureItems::Node& item : nodes) {
        if (!touches(item.box, window)) continue;
        const int depth = depthOf(*item.node);
        if (touching.empty() || depth < least) {
            touching.clear();
            least = depth;
        }
        if (depth == least) touching.push_back(&item);
    }
    return touching;
}

}  // namespace

Rect framedWindow(const scene::Node& node) {
    const Rect box = node.bounds();
    const double room = std::max(kLeastSurrounding, kSurroundingShare * std::max(box.width, box.height));
    return {box.left - room, box.top - room, box.width + 2 * room, box.height + 2 * room};
}

bool drawableRegion(const Rect& region, const Rect& sceneBounds) {
    const bool finite = std::isfinite(region.left) && std::isfinite(region.top) && std::isfinite(region.width) &&
                        std::isfinite(region.height);
    return finite && region.width > 0 && region.height > 0 && std::isfinite(region.right()) &&
           std::isfinite(region.bottom()) && touches(region, sceneBounds);
}

std::vector<std::string> keysToFrame(const PictureItems& items, const Rect& window, std::size_t most) {
    std::vector<const PictureItems::Node*> chosen = outermost(items.groups(), window);
    if (chosen.empty()) chosen = outermost(items.others(), window);
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const PictureItems::Node* a, const PictureItems::Node* b) { return area(a->box) > area(b->box); });
    if (chosen.size() > most) chosen.resize(most);
    std::vector<std::string> keys;
    for (const PictureItems::Node* item : chosen) keys.push_back(item->node->key());
    return keys;
}

}  // namespace quorvel::picture
