#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/scene/model/obstacle_route.hpp"

#include <span>

// Recording where a routing looks at its obstacles, so that its route can be
// kept when obstacles change elsewhere (see ObstacleRoute).
//
// The tests of routes against rectangles call the note functions; while a
// ProbeRecording is open on this thread they add to its probes, otherwise
// they do nothing. Recording a test against rectangles that are not
// obstacles (the own cards) only adds probes, which can make a route be
// computed again but never kept wrongly. The routing has many entry points
// and helpers, so the recording travels beside them instead of through
// every signature.
namespace quorvel::scene::routing::detail {

class ProbeRecording {
public:
    explicit ProbeRecording(ObstacleProbes& probes);
    ~ProbeRecording();
    ProbeRecording(const ProbeRecording&) = delete;
    ProbeRecording& operator=(const ProbeRecording&) = delete;

private:
    ObstacleProbes* outer_;
};

// A segment tested against the obstacles.
void noteProbe(geometry::Point a, geometry::Point b);

// Every segment of a route tested against the obstacles.
void noteProbes(std::span<const geometry::Point> route);

// A region from which obstacles were taken by overlap, nearest to `centre`
// first, up to the squared distance `cutoff`.
void noteProbeRegion(const geometry::Rect& region, geometry::Point centre, double cutoff);

// Every obstacle was used, wherever it lies.
void noteEveryObstacleUsed();

// Whether a change of an obstacle at `rect` could change any answer the
// recorded routing got: a box touches the rectangle (with a margin for
// rounding in the rectangles derived from it), a region touches it and its
// centre lies within the region's cutoff, the routing used every obstacle,
// or the rectangle is not a finite one of non-negative size.
bool probesReach(const ObstacleProbes& probes, const geometry::Rect& rect);

// Sorts the boxes and drops repeats; a route tests the same segments many
// times.
void compactProbes(ObstacleProbes& probes);

}  // namespace quorvel::scene::routing::detail
