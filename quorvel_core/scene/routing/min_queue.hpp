#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel::scene::routing::detail {

// One entry of the graph search: a search state and its path cost.
struct QueueItem {
    std::uint32_t state = 0;
    double priority = 0;
};

// A binary min-heap of search states stored level by level. Its tie rules are
// part of the routing result: among equal costs the search takes states in
// the order this heap yields them, which decides between equally short
// routes. A climbing item stops at a parent of equal priority, and a sinking
// item moves only to a child of strictly lower priority, the left child
// first; so equal priorities do not come out first-in, first-out.
class MinQueue {
public:
    void push(std::uint32_t state, double priority);

    // The item of the lowest priority, or none when the queue is empty.
    std::optional<QueueItem> pop();

    bool empty() const { return items_.empty(); }

    // Empties the queue and keeps its storage for the next search.
    void clear() { items_.clear(); }

private:
    void siftUp(std::size_t index);
    void siftDown(std::size_t index);

    std::vector<QueueItem> items_;
};

}  // namespace quorvel::scene::routing::detail
