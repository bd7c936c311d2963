#pragma once

#include "quorvel_core/geometry/point.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::scene {

// One remembered route and the key it was computed under: the same key
// returns the stored list object, another key computes and stores anew.
class RouteCache {
public:
    using Compute = std::function<std::vector<geometry::Point>()>;

    // The route stored under `key`, or the result of compute() stored under
    // it. When compute() throws, the cache stays as it was.
    const std::vector<geometry::Point>& get(const std::string& key, const Compute& compute);

    const std::optional<std::string>& key() const { return key_; }

    void clear();

private:
    std::optional<std::string> key_;
    std::vector<geometry::Point> route_;
};

}  // namespace quorvel::scene
