#include "quorvel_core/scene/routing/unshifted_route.hpp"

#include "quorvel_core/geometry/rect_math.hpp"
#include "quorvel_core/scene/routing/graph_route.hpp"
#include "quorvel_core/scene/routing/probe_recording.hpp"

#include <algorithm>
#include <span>

namespace quorvel::scene::routing {

using geometry::Rect;

namespace {

// Walks the kept and the current obstacles together by number (both
// ascending) and calls `changed` with every rectangle that is in only one of
// them or differs between them; stops at the first call that returns true.
template <class Changed>
bool anyChanged(const ObstacleRoute& kept, std::span<const std::size_t> numbers, std::span<const Rect> rects,
                Changed changed) {
    const std::span<const std::size_t> keptNumbers = kept.obstacleNumbers;
    std::size_t k = 0;
    std::size_t c = 0;
    while (k < keptNumbers.size() || c < numbers.size()) {
        const bool keptOnly = c == numbers.size() || (k < keptNumbers.size() && keptNumbers[k] < numbers[c]);
        const bool currentOnly = k == keptNumbers.size() || (c < numbers.size() && numbers[c] < keptNumbers[k]);
        if (keptOnly) {
            if (changed(kept.obstacles[k++])) return true;
        } else if (currentOnly) {
            if (changed(rects[c++])) return true;
        } else {
            const Rect& was = kept.obstacles[k++];
            const Rect& is = rects[c++];
            if (!geometry::identicalRects(was, is) && (changed(was) || changed(is))) return true;
        }
    }
    return false;
}

std::size_t finiteCount(std::span<const Rect> rects) {
    return static_cast<std::size_t>(std::count_if(rects.begin(), rects.end(), geometry::isFiniteRect));
}

enum class Fit {
    same,       // the same obstacles
    unreached,  // other obstacles, but the routing would get the same answers
    changed,
};

// With at most kMaxGraphObstacles usable obstacles a grid search takes them
// all instead of the ones near the route, so a routing kept from a longer
// list would not have asked the same questions.
Fit fitOf(const ObstacleRoute& kept, const std::string& key, const Edge& edge) {
    if (kept.key != key) return Fit::changed;
    bool differs = false;
    const bool reached = anyChanged(kept, edge.routeObstacleNumbers, edge.routeObstacles, [&](const Rect& rect) {
        differs = true;
        return detail::probesReach(kept.probes, rect);
    });
    if (reached) return Fit::changed;
    if (!differs) return Fit::same;
    return finiteCount(edge.routeObstacles) > detail::kMaxGraphObstacles ? Fit::unreached : Fit::changed;
}

}  // namespace

const Route& unshiftedOrthogonalRoute(const Edge& edge, const std::string& key, const std::function<Route()>& route) {
    std::optional<ObstacleRoute>& slot = edge.unshiftedRoute();
    const Fit fit = slot ? fitOf(*slot, key, edge) : Fit::changed;
    if (fit == Fit::same) return slot->route;
    if (fit == Fit::unreached) {
        slot->obstacleNumbers = edge.routeObstacleNumbers;
        slot->obstacles = edge.routeObstacles;
        return slot->route;
    }
    ObstacleRoute fresh{key, edge.routeObstacleNumbers, edge.routeObstacles, {}, {}};
    {
        detail::ProbeRecording recording(fresh.probes);
        fresh.route = route();
    }
    detail::compactProbes(fresh.probes);
    slot = std::move(fresh);
    return slot->route;
}

}  // namespace quorvel::scene::routing
