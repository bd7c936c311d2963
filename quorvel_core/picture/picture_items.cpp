/*
 * Sorts the visible nodes of a scene into groups, edges and other nodes, each kept with its box,
 * so that a caller can find the extent of the picture and test items against a window. The items
 * point into the scene without owning its nodes, so the nodes must outlive them. Edge routes are
 * computed once, in the constructor, and later changes to the scene are not picked up.
 */
#include "quorvel_core/picture/picture_items.hpp"

#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel::picture {
namespace {

using geometry::Point;
using geometry::Rect;

constexpr double kMargin = 24;
constexpr Rect kEmptyView{0, 0, 100, 100};
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool shown(const scene::Node& node) {
    // A node counts as shown only if all its ancestors are visible too, so hiding a group hides
    // what is inside it.
    for (const scene::Node* at = &node; at != nullptr; at = at->parent())
        if (!at->visible) return false;
    return true;
}

// The smallest rectangle holding every finite point added.
class Extent {
public:
    void add(Point point) {
        // One NaN or infinite coordinate would otherwise spoil the extent of the whole picture.
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
        minX_ = std::min(minX_, point.x);
        minY_ = std::min(minY_, point.y);
        maxX_ = std::max(maxX_, point.x);
        maxY_ = std::max(maxY_, point.y);
    }
    void add(const Rect& box) {
        add(Point{box.left, box.top});
        add(Point{box.right(), box.bottom()});
    }
    // The limits start inside out, with the minimum at plus infinity and the maximum at minus
    // infinity, and the first finite point puts them in order. A single point is therefore not
    // empty but a box of size zero.
    bool empty() const { return minX_ > maxX_; }
    Rect box() const { return empty() ? Rect{} : Rect{minX_, minY_, maxX_ - minX_, maxY_ - minY_}; }

private:
    double minX_ = kInfinity;
    double minY_ = kInfinity;
    double maxX_ = -kInfinity;
    double maxY_ = -kInfinity;
};

Rect boxOf(const std::vector<Point>& points) {
    Extent extent;
    for (const Point& point : points) extent.add(point);
    return extent.box();
}

}  // namespace

PictureItems::PictureItems(const scene::Scene& scene) {
    for (const std::shared_ptr<scene::Node>& node : scene.all()) {
        if (!shown(*node)) continue;
        if (const auto* edge = dynamic_cast<const scene::Edge*>(node.get())) {
            std::vector<Point> points = scene::routing::computeEdgePoints(*edge);
            // The box has to be taken before the points are moved into the item on the next line.
            const Rect box = boxOf(points);
            edges_.push_back({edge, std::move(points), box});
        } else if (dynamic_cast<const scene::GroupNode*>(node.get())) {
            groups_.push_back({node.get(), node->bounds()});
        } else {
            others_.push_back({node.get(), node->bounds()});
        }
    }
}

Rect PictureItems::bounds() const {
    Extent extent;
    for (const Node& group : groups_) extent.add(group.box);
    for (const Node& other : others_) extent.add(other.box);
    for (const Edge& edge : edges_) extent.add(edge.box);
    if (extent.empty()) return kEmptyView;
    const Rect box = extent.box();
    // The margin is added on all four sides: a box at (0,0) of 200 by 100 becomes one at (-24,-24)
    // of 248 by 148.
    return {box.left - kMargin, box.top - kMargin, box.width + 2 * kMargin, box.height + 2 * kMargin};
}

bool touches(const Rect& box, const Rect& window) {
    // The comparisons are strict, so boxes that share just an edge count as touching: a box that
    // ends at x = 100 touches a window that starts there.
    const bool apart = box.right() < window.left || box.left > window.right() || box.bottom() < window.top ||
                       box.top > window.bottom();
    return !apart;
}

}  // namespace quorvel::picture
