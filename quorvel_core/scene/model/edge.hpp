#pragma once

#include "quorvel_core/geometry/axis.hpp"
#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/scene/model/node.hpp"
#include "quorvel_core/scene/model/obstacle_route.hpp"
#include "quorvel_core/scene/model/route_cache.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::scene {

// How an edge is routed, from the record's `kind`: "bezier", "orthogonal",
// "line", or `other` for any other text, which routes like bezier but joins
// waypoints with straight lines.
enum class EdgeKind {
    bezier,
    orthogonal,
    line,
    other,
};

// The kind a record's `kind` text names, compared exactly; `other` for any
// other text.
EdgeKind edgeKindNamed(std::string_view text);

// What an edge record says about its connection. The enumerated values are
// normalised by the Edge constructor: role to "data", "exec", "reference" or
// "transition" (else "data"); the anchors to "auto", a side or a corner
// (else "auto"); laneMode to "fan" or "merge" (else "auto").
struct EdgeFields {
    std::optional<std::string> startField = std::nullopt;
    std::optional<std::string> endField = std::nullopt;
    std::string startAnchor = "auto";
    std::string endAnchor = "auto";
    EdgeKind kind = EdgeKind::bezier;
    std::string otherKind = {};  // the record's own `kind` text when kind is other
    std::string role = "data";
    bool arrow = true;
    bool arrowStart = false;
    std::string dash = "solid";
    std::vector<geometry::Point> waypoints = {};  // world units
    std::optional<std::string> color = std::nullopt;
    bool hasColor = false;  // the record had a `color` key, even a null one
    double strokeWidth = 2;
    std::string label = {};
    std::string laneMode = "auto";
};

// The `kind` text the edge was read with: the kind's name, or otherKind.
std::string_view edgeKindText(const EdgeFields& fields);

// A connection between two nodes. An edge is a node itself: it sits in the
// tree, first under the scene's root and, once the scene has reparented its
// edges, in the innermost group holding both ends. Its own x and y are 0
// until such a move keeps its world position.
//
// Ownership: the edge keeps both end nodes alive (shared_ptr), even when
// they leave the tree. An end never owns its edges, so no cycle forms as
// long as ends are nodes of the tree and not edges (the loader only ever
// connects tree nodes).
//
// The route cache: routing passes a text key built from every input that
// shapes the route; the same key returns the stored route, another key
// recomputes. A second slot holds an orthogonal route before its lane offset,
// so that the lane pass (which asks for the route on lane 0) and the drawing
// (which asks for it on its lane) share one routing; it keeps the obstacles
// the route was computed around, so that the router can tell whether a
// change among them matters. The edge never invalidates the caches itself;
// adopt() clears them.
class Edge final : public Node, public EdgeFields {
public:
    // Throws std::invalid_argument when an end is null.
    Edge(std::shared_ptr<Node> startNode, std::shared_ptr<Node> endNode, const NodeInit& init = {},
         EdgeFields fields = {});
    ~Edge() override;

    static constexpr NodeFamily kFamily = NodeFamily::edge;
    NodeFamily family() const override { return kFamily; }

    std::shared_ptr<Node> start;
    std::shared_ptr<Node> end;  // may be `start` itself: a self loop

    // Set by the obstacle and lane passes of the layout.
    std::vector<geometry::Rect> routeObstacles;
    std::vector<std::size_t> routeObstacleNumbers;  // of routeObstacles, in the scene's obstacle list
    std::optional<geometry::Rect> routeObstacleWindow;  // the area they were looked for in; none: look again
    std::string obstacleKey;  // a text signature of routeObstacles, part of orthogonal route keys
    // Empties the four fields above: no obstacles, and none looked for yet.
    void clearRouteObstacles();
    double routeLaneOffset = 0;  // world units
    // The coordinate the lane offset moves; none picks it from the route's
    // shape (routing::applyRouteLaneOffset).
    std::optional<geometry::Axis> routeLaneAxis;

    // The route stored under `key`, or, for another key, the result of
    // compute() stored under it. Two calls with the same key return the same
    // list object. When compute() throws, the cache stays as it was. A const
    // operation: the cache only remembers what the edge's inputs determine.
    const std::vector<geometry::Point>& cachedRoute(const std::string& key, const RouteCache::Compute& compute) const {
        return routeCache_.get(key, compute);
    }

    const std::optional<std::string>& routeCacheKey() const { return routeCache_.key(); }

    // The second slot: an orthogonal route before its lane offset moves it,
    // none before the first routing. The router fills and reads it (a const
    // operation for the same reason as cachedRoute).
    std::optional<ObstacleRoute>& unshiftedRoute() const { return unshiftedRoute_; }

    // The area the edge may paint, in world units: the box around its route
    // (routing::computeEdgePoints, which may fill the route cache) grown by
    // 40 units, or by 4 stroke widths when that is more.
    geometry::Rect bounds() const override;

protected:
    void adoptState(const Node& twin) override;

private:
    mutable RouteCache routeCache_;
    mutable std::optional<ObstacleRoute> unshiftedRoute_;
};

}  // namespace quorvel::scene
