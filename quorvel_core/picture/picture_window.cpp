/*
 * Works out which part of a scene to show and which nodes to suggest for a closer look.
 * Suggestions pass through a chain: candidates filters the items by touch, coverage and ancestry,
 * outermost keeps the shallowest of what is left, and keysToFrame sorts those by area and cuts the
 * list. The lists in between hold pointers into the items.
 */
#include "quorvel_core/picture/picture_window.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel::picture {
namespace {

using geometry::Rect;

// Room around a framed node: a share of its size, and at least the gap
// layout leaves between neighbours.
constexpr double kSurroundingShare = 0.15;
constexpr double kLeastSurrounding = 48;

double area(const Rect& box) { return box.width * box.height; }

// A node covering this share of a window would, framed, show the same.
constexpr double kCoveringShare = 0.8;

// Depth below the scene's root: 1 for the root's children.
int depthOf(const scene::Node& node) {
    int depth = 0;
    for (const scene::Node* at = node.parent(); at != nullptr; at = at->parent()) ++depth;
    return depth;
}

// A node counts as within itself, so candidates passes over the framed node along with its
// ancestors.
bool within(const scene::Node& node, const scene::Node& ancestor) {
    for (const scene::Node* at = &node; at != nullptr; at = at->parent())
        if (at == &ancestor) return true;
    return false;
}

double sharedArea(const Rect& a, const Rect& b) {
    const double wide = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const double high = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    // Both overlaps must be positive: boxes apart in both directions give two negatives, whose
    // product would look like a shared area.
    return wide > 0 && high > 0 ? wide * high : 0;
}

std::vector<const PictureItems::Node*> candidates(const PictureItems& items, const Rect& window,
                                                  const scene::Node* framed) {
    std::vector<const PictureItems::Node*> found;
    for (const auto* nodes : {&items.groups(), &items.others()})
        for (const PictureItems::Node& item : *nodes) {
            if (!touches(item.box, window)) continue;
            // For a window of 100 by 100, a node sharing 8000 square units or more is dropped.
            if (sharedArea(item.box, window) >= kCoveringShare * area(window)) continue;
            if (framed && within(*framed, *item.node)) continue;
            found.push_back(&item);
        }
    if (!framed) return found;
    std::vector<const PictureItems::Node*> inside;
    for (const PictureItems::Node* item : found)
        if (within(*item->node, *framed)) inside.push_back(item);
    // When no candidate lies inside the framed node, its neighbours are offered instead of
    // nothing.
    return inside.empty() ? found : inside;
}

// The least depth is taken over the whole list, so a node at depth 3 drops out when one at depth 2
// remains, even in another branch. An empty list stays empty.
std::vector<const PictureItems::Node*> outermost(const std::vector<const PictureItems::Node*>& nodes) {
    int least = std::numeric_limits<int>::max();
    for (const PictureItems::Node* item : nodes) least = std::min(least, depthOf(*item->node));
    std::vector<const PictureItems::Node*> chosen;
    for (const PictureItems::Node* item : nodes)
        if (depthOf(*item->node) == least) chosen.push_back(item);
    return chosen;
}

}  // namespace

Rect framedWindow(const scene::Node& node) {
    const Rect box = node.bounds();
    // The longer side sets the room on all four sides. A node of 200 by 100 has a share of 30, so
    // 48 applies; above 320 the share takes over.
    const double room = std::max(kLeastSurrounding, kSurroundingShare * std::max(box.width, box.height));
    return {box.left - room, box.top - room, box.width + 2 * room, box.height + 2 * room};
}

bool drawableRegion(const Rect& region, const Rect& sceneBounds) {
    const bool finite = std::isfinite(region.left) && std::isfinite(region.top) && std::isfinite(region.width) &&
                        std::isfinite(region.height);
    // Finite parts can still add up to an infinite right or bottom edge. The finite checks matter
    // because touches accepts coordinates that are not numbers.
    return finite && region.width > 0 && region.height > 0 && std::isfinite(region.right()) &&
           std::isfinite(region.bottom()) && touches(region, sceneBounds);
}

std::vector<std::string> keysToFrame(const PictureItems& items, const Rect& window, std::size_t most,
                                     const scene::Node* framed) {
    std::vector<const PictureItems::Node*> chosen = outermost(candidates(items, window, framed));
    // Sorting comes before the cut so that the largest survive; being stable, it leaves equal
    // areas in drawing order, groups first.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const PictureItems::Node* a, const PictureItems::Node* b) { return area(a->box) > area(b->box); });
    if (chosen.size() > most) chosen.resize(most);
    std::vector<std::string> keys;
    for (const PictureItems::Node* item : chosen) keys.push_back(item->node->key());
    return keys;
}

}  // namespace quorvel::picture
