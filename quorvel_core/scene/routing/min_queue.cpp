#include "quorvel_core/scene/routing/min_queue.hpp"


namespace quorvel::scene::routing::detail {

void MinQueue::push(std::size_t state, double priority) {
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
// hole it leaves: the same comparisons and the same final order as swapping
// step by step, with half the writes.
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

void MinQueue::siftDown(std::size_t index) {
    const QueueItem item = items_[index];
    const std::size_t size = items_.size();
    for (;;) {
        const std::size_t left = 2 * index + 1;
        const std::size_t right = left + 1;
        std::size_t chosen = index;
        double lowest = item.priority;
        if (left < size && items_[left].priority < lowest) {
            chosen = left;
            lowest = items_[left].priority;
        }
        if (right < size && items_[right].priority < lowest) chosen = right;
        if (chosen == index) break;
        items_[index] = items_[chosen];
        index = chosen;
    }
    items_[index] = item;
}

}  // namespace quorvel::scene::routing::detail
