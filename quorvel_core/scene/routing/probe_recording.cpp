/*
 * Collects the places where a routing looked at its obstacles and later answers whether a changed
 * rectangle could matter to it. The note functions write to the probes of the innermost open
 * ProbeRecording on the current thread. Whatever cannot be judged by position sets everyObstacle,
 * which makes probesReach say yes to any rectangle.
 */
#include "quorvel_core/scene/routing/probe_recording.hpp"

#include "quorvel_core/geometry/rect_math.hpp"

#include <algorithm>
#include <tuple>

namespace quorvel::scene::routing::detail {

using geometry::Point;
using geometry::Rect;

namespace {

// World units around an obstacle within which a probe counts as touching
// it: far more than the rounding of the shrunk rectangles the routing tests.
constexpr double kReachMargin = 1;

thread_local ObstacleProbes* recording = nullptr;

// A vertical segment from (10, 40) to (10, 5) gives left 10, top 5, width 0 and height 35, so the
// size is never negative for finite points.
Rect boxAround(Point a, Point b) {
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    return {left, top, std::max(a.x, b.x) - left, std::max(a.y, b.y) - top};
}

// The tuple holds references into `rect`, so it must not outlive it.
auto sortKey(const Rect& rect) { return std::tie(rect.left, rect.top, rect.width, rect.height); }

// A box that is not finite could fail to touch what it covers, so the
// routing counts as having looked everywhere.
void addBox(const Rect& box) {
    if (!geometry::isFiniteRect(box)) recording->everyObstacle = true;
    recording->boxes.push_back(box);
}

}  // namespace

// An inner recording takes over from the outer one, whose probes get nothing until the inner one
// ends. Recordings must therefore close in reverse order, on the thread that opened them.
ProbeRecording::ProbeRecording(ObstacleProbes& probes) : outer_(recording) { recording = &probes; }

ProbeRecording::~ProbeRecording() { recording = outer_; }

void noteProbe(Point a, Point b) {
    if (recording != nullptr) addBox(boxAround(a, b));
}

void noteProbes(std::span<const Point> route) {
    if (recording == nullptr) return;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) addBox(boxAround(route[i], route[i + 1]));
}

void noteProbeRegion(const Rect& region, Point centre, double cutoff) {
    if (recording == nullptr) return;
    if (!geometry::isFiniteRect(region)) recording->everyObstacle = true;
    recording->regions.push_back({region, centre, cutoff});
}

void noteEveryObstacleUsed() {
    if (recording != nullptr) recording->everyObstacle = true;
}

bool probesReach(const ObstacleProbes& probes, const Rect& rect) {
    if (probes.everyObstacle) return true;
    if (!geometry::isFiniteRect(rect) || rect.width < 0 || rect.height < 0) return true;
    const Rect reach = geometry::expandRect(rect, kReachMargin);
    const auto inRegion = [&](const RegionProbe& probe) {
        // The distance is taken from the rectangle itself, not the widened one. Written as "not
        // greater", the test counts a distance equal to the cutoff, or a NaN, as reached.
        return geometry::rectsTouch(probe.region, reach) &&
               !(geometry::rectCenterDistance(rect, probe.centre.x, probe.centre.y) > probe.cutoff);
    };
    const auto onBox = [&](const Rect& box) { return geometry::rectsTouch(box, reach); };
    return std::any_of(probes.boxes.begin(), probes.boxes.end(), onBox) ||
           std::any_of(probes.regions.begin(), probes.regions.end(), inRegion);
}

void compactProbes(ObstacleProbes& probes) {
    std::vector<Rect>& boxes = probes.boxes;
    std::sort(boxes.begin(), boxes.end(), [](const Rect& a, const Rect& b) { return sortKey(a) < sortKey(b); });
    // Only neighbouring repeats are dropped, hence the sort first; probesReach does not depend on
    // the order.
    boxes.erase(std::unique(boxes.begin(), boxes.end(),
                            [](const Rect& a, const Rect& b) { return sortKey(a) == sortKey(b); }),
                boxes.end());
    boxes.shrink_to_fit();
}

}  // namespace quorvel::scene::routing::detail
