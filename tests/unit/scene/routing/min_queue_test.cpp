#include "quorvel_core/scene/routing/min_queue.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qd = quorvel::scene::routing::detail;

namespace {

std::vector<std::size_t> drain(qd::MinQueue& queue) {
    std::vector<std::size_t> states;
    while (const auto item = queue.pop()) states.push_back(item->state);
    return states;
}

}  // namespace

TEST(MinQueue, PopsLowestFirst) {
    qd::MinQueue queue;
    EXPECT_FALSE(queue.pop());
    for (const auto& [state, priority] : std::vector<std::pair<std::size_t, double>>{
             {1, 50}, {2, 10}, {3, 40}, {4, 5}, {5, 30}, {6, 20}, {7, 0.5}}) {
        queue.push(state, priority);
    }
    EXPECT_EQ(drain(queue), (std::vector<std::size_t>{7, 4, 2, 6, 5, 3, 1}));
    EXPECT_TRUE(queue.empty());
}

TEST(MinQueue, EqualPrioritiesFollowTheHeapTieRules) {
    // Equal priorities neither climb past a parent nor sink below a child: after
    // the first pop the last item takes the root and stays there.
    qd::MinQueue queue;
    for (std::size_t state : {1, 2, 3}) queue.push(state, 7);
    EXPECT_EQ(drain(queue), (std::vector<std::size_t>{1, 3, 2}));

    // A sinking item takes the right child only when it is strictly lower than the left.
    for (const auto& [state, priority] :
         std::vector<std::pair<std::size_t, double>>{{1, 0}, {2, 5}, {3, 5}, {4, 9}}) {
        queue.push(state, priority);
    }
    EXPECT_EQ(drain(queue), (std::vector<std::size_t>{1, 2, 3, 4}));
}
