#include "quorvel_core/scene/routing/min_queue.hpp"


namespace quorvel::scene::routing::detail {

void MinQueue::push(std::uint32_t state, double priority) {
    items_.push_back({state, priority});
    siftUp(items_.size() - 1);
}

std::optional<QueueItem> MinQueue::pop() {
    if (items_.empty()) return std::nullopt;
    const QueueItem top = items_.front();
    items_.front() = items_.back();
    items_.pop_back();
    if (!items_.empty()) siftDown(0);
    return top;
}

// Both sifts carry the moving item in hand and shift the others into the
// hole it leaves: the same final order as swapping step by step, with half
// the writes.
void MinQueue::siftUp(std::size_t index) {
    const QueueItem item = items_[index];
    while (index > 0) {
        const std::size_t parent = (index - 1) / 2;
        if (!(items_[parent].priority > item.priority)) break;
        items_[index] = items_[parent];
        index = parent;
    }
    items_[index] = item;
}

// The item taken from the back is nearly always among the largest, so it
// would sink almost to the bottom comparing itself with a child at every
// level. Instead the hole goes down the path of the lower children (the left
// one on a tie) to the bottom first, then the item climbs back up that path
// past every child not lower than itself. Along the path priorities never
// fall, so it lands exactly where sinking would have stopped: at the first
// child on the path that is not lower than the item.
void MinQueue::siftDown(std::size_t index) {
    const QueueItem item = items_[index];
    const std::size_t size = items_.size();
    const std::size_t top = index;
    for (std::size_t left = 2 * index + 1; left < size; left = 2 * index + 1) {
        const std::size_t right = left + 1;
        const std::size_t lower = right < size && items_[right].priority < items_[left].priority ? right : left;
        items_[index] = items_[lower];
        index = lower;
    }
    while (index > top) {
        const std::size_t parent = (index - 1) / 2;
        if (items_[parent].priority < item.priority) break;
        items_[index] = items_[parent];
        index = parent;
    }
    items_[index] = item;
}

}  // namespace quorvel::scene::routing::detail
