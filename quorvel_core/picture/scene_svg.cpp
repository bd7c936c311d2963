#include "quorvel_core/picture/scene_svg.hpp"

#include "quorvel_core/picture/card_picture.hpp"
#include "quorvel_core/picture/edge_picture.hpp"
#include "quorvel_core/picture/shape_picture.hpp"
#include "quorvel_core/picture/svg_document.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel::picture {

using geometry::Point;
using geometry::Rect;
namespace {

using geometry::Point;
using geometry::Rect;

constexpr double kMargin = 24;
constexpr Rect kEmptyView{0, 0, 100, 100};

bool shown(const scene::Node& node) {
    for (const scene::Node* at = &node; at != nullptr; at = at->parent())
        if (!at->visible) return false;
    return true;
}

// The world rectangle that holds every drawn thing, with a margin.
class ViewBounds {
public:
    void add(Point point) {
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
    Rect view() const {
        if (minX_ > maxX_) return kEmptyView;
        return {minX_ - kMargin, minY_ - kMargin, maxX_ - minX_ + 2 * kMargin, maxY_ - minY_ + 2 * kMargin};
    }

private:
    double minX_ = std::numeric_limits<double>::infinity();
    double minY_ = std::numeric_limits<double>::infinity();
    double maxX_ = -std::numeric_limits<double>::infinity();
    double maxY_ = -std::numeric_limits<double>::infinity();
};

struct DrawOrder {
    std::vector<const scene::GroupNode*> groups;
    std::vector<std::pair<const scene::Edge*, std::vector<Point>>> edges;
    std::vector<const scene::Node*> others;
};

DrawOrder drawOrderOf(const scene::Scene& scene, ViewBounds& bounds) {
    DrawOrder order;
    for (const std::shared_ptr<scene::Node>& node : scene.all()) {
        if (!shown(*node)) continue;
        if (const auto* edge = dynamic_cast<const scene::Edge*>(node.get())) {
            std::vector<Point> points = scene::routing::computeEdgePoints(*edge);
            for (const Point& point : points) bounds.add(point);
            order.edges.emplace_back(edge, std::move(points));
            continue;
        }
        bounds.add(node->bounds());
        if (const auto* group = dynamic_cast<const scene::GroupNode*>(node.get())) {
            order.groups.push_back(group);
        } else {
            order.others.push_back(node.get());
        }
    }
    return order;
}

void drawNode(SvgDocument& svg, const scene::Node& node) {
    if (const auto* card = dynamic_cast<const scene::TypedNode*>(&node)) return drawCard(svg, *card);
    if (const auto* shape = dynamic_cast<const scene::ShapeNode*>(&node)) return drawShape(svg, *shape);
    if (const auto* link = dynamic_cast<const scene::LinkNode*>(&node)) return drawLink(svg, *link);
}

}  // namespace

std::string sceneSvg(const scene::Scene& scene) {
    ViewBounds bounds;
    const DrawOrder order = drawOrderOf(scene, bounds);
    SvgDocument svg(bounds.view());
    svg.rect(bounds.view(), 0, "fill=\"#ffffff\"");
    for (const scene::GroupNode* group : order.groups) drawGroup(svg, *group);
    for (const scene::Node* node : order.others) drawNode(svg, *node);
    for (const auto& [edge, points] : order.edges) drawEdge(svg, *edge, points);
    return std::move(svg).finish();
}

}  // namespace quorvel::picture
