#include "quorvel_core/scene/routing/min_queue.hpp"

#include <utility>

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

void MinQueue::siftUp(std::size_t index) {
    while (index > 0) {
        const std::size_t parent = (index - 1) / 2;
        if (!(items_[parent].priority > items_[index].priority)) return;
        std::swap(items_[parent], items_[index]);
        index = parent;
    }
}

void MinQueue::siftDown(std::size_t index) {
    for (;;) {
        const std::size_t left = 2 * index + 1;
        const std::size_t right = left + 1;
        std::size_t chosen = index;
        if (left < items_.size() && items_[left].priority < items_[chosen].priority) chosen = left;
        if (right < items_.size() && items_[right].priority < items_[chosen].priority) chosen = right;
        if (chosen == index) return;
        std::swap(items_[index], items_[chosen]);
        index = chosen;
    }
}

}  // namespace quorvel::scene::routing::detail
