#include "quorvel_core/json/reused_blocks.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace qj = quorvel::json;

// The arena gives its blocks back under another size than it asked for;
// they must still be found for the next arena of the same growth.
TEST(WorkspaceArena, TheNextArenaReusesTheBlocksOfTheLast) {
    constexpr std::size_t kSizes[] = {100, 5000, 300000, 2000000};
    std::vector<void*> first;
    {
        const auto arena = qj::workspaceArena();
        for (std::size_t size : kSizes) first.push_back(arena->allocate(size));
    }
    std::vector<void*> second;
    {
        const auto arena = qj::workspaceArena();
        for (std::size_t size : kSizes) second.push_back(arena->allocate(size));
    }
    EXPECT_EQ(first, second);
}
