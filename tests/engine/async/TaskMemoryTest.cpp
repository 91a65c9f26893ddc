/*
 * Checks that TaskMemory reuses freed blocks by size class, hands out the last freed block first,
 * and accepts blocks freed on another thread than the one that allocated them. Free is given the
 * same size as the matching Allocate.
 */
#include "engine/async/TaskMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace engine::detail {
namespace {

TEST(TaskMemoryTest, AFreedBlockServesTheNextRequestOfItsSizeOnly)
{
    struct Case {
        size_t freed;
        size_t asked;
        bool reused;
    };
    // The cases fit classes 64 bytes wide: 100 rounds up to 128, so requests of 65 to 128 get its
    // block back, while 64 and 129 do not; 900 rounds up to 960, so 961 misses.
    const Case cases[] = {
        {100, 100, true},
        {100, 65, true},
        {100, 128, true},
        {100, 129, false},
        {100, 64, false},
        {900, 960, true},
        {900, 961, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freed << " then " << c.asked);
        void* first = TaskMemory::Allocate(c.freed);
        // Fills the whole requested size, so a memory checker can notice a block that is too
        // short.
        std::memset(first, 0xab, c.freed);
        // A block of another size in between must not change which block comes back.
        void* other = TaskMemory::Allocate(3000);
        TaskMemory::Free(first, c.freed);
        void* second = TaskMemory::Allocate(c.asked);
        std::memset(second, 0xcd, c.asked);
        if (c.reused)
            EXPECT_EQ(second, first);
        else
            EXPECT_NE(second, first);
        TaskMemory::Free(second, c.asked);
        TaskMemory::Free(other, 3000);
    }
}

TEST(TaskMemoryTest, BlocksMoveBetweenThreadsAndAThreadsStockGoesWithIt)
{
    std::vector<void*> made;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            made.push_back(TaskMemory::Allocate(200));
        // Kept by the worker until it ends; the leak checker sees whether they are freed then.
        for (int i = 0; i < 50; ++i) {
            // 50 of the 100 blocks go back on the worker; the other 50 are freed by the main
            // thread below.
            TaskMemory::Free(made.back(), 200);
            made.pop_back();
        }
    });
    worker.join();
    void* mine = TaskMemory::Allocate(200);
    for (void* block : made)
        TaskMemory::Free(block, 200);
    EXPECT_EQ(TaskMemory::Allocate(200), made.back()) << "the last block freed here is the first handed out here";
    // The Allocate above returned this same pointer again, so it is owned once more and needs a
    // second Free.
    TaskMemory::Free(made.back(), 200);
    TaskMemory::Free(mine, 200);
}

} // namespace
} // namespace engine::detail
