#include "core/support/fair_mutex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace brelvo::core {
namespace {

TEST(FairMutex, KeepsOutEveryOtherHolder) {
    FairMutex mutex;
    int64_t counter = 0;  // deliberately not atomic: only the mutex guards it
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int k = 0; k < kRounds; ++k) {
                const std::lock_guard lock(mutex);
                ++counter;
            }
        });
    }
    threads.clear();
    EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
}

// Waiters get in in the order they asked, so none waits behind more holds than there were
// threads ahead of it, however quickly those come back.
TEST(FairMutex, HandsItselfOverInTheOrderAskedFor) {
    FairMutex mutex;
    std::vector<int> order;  // guarded by the mutex
    mutex.lock();
    std::vector<std::jthread> waiters;
    for (int waiter = 1; waiter <= 4; ++waiter) {
        waiters.emplace_back([&, waiter] {
            const std::lock_guard lock(mutex);
            order.push_back(waiter);
        });
        while (mutex.queued() != static_cast<uint64_t>(waiter) + 1)
            std::this_thread::yield();
    }
    mutex.unlock();
    waiters.clear();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(mutex.queued(), 0u);
}

}  // namespace
}  // namespace brelvo::core
