/*
 * Remembers a single route by its key, so two alternating keys compute on every call.
 */
#include "quorvel_core/scene/model/route_cache.hpp"

namespace quorvel::scene {

const std::vector<geometry::Point>& RouteCache::get(const std::string& key, const Compute& compute) {
    // An unset key_ equals no string, not even an empty one.
    if (key_ == key) return route_;
    std::vector<geometry::Point> route = compute();
    key_ = key;
    route_ = std::move(route);
    return route_;
}

void RouteCache::clear() {
    key_.reset();
    route_.clear();
}

}  // namespace quorvel::scene
