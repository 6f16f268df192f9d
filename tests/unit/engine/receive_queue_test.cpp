/*
 * Checks the queue that carries received datagrams from a receiver to a worker. PushAll adds a
 * batch whole, and WaitAndTakeAll hands over everything queued, in push order. size and peak track
 * what is held and the most ever held. WaitForRoom keeps the pushing side blocked while the queue
 * is at or over its capacity, until a take empties it. A stop request ends both waits
 * empty-handed.
 */
#include "core/engine/receive_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <thread>
#include <vector>

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;

// Gives each datagram a first byte equal to its sequence number, starting at first, so order can
// be checked. For example, Numbered(2, 3) gives first bytes 3 and 4. Every datagram gets size 16.
std::vector<ReceivedDatagram> Numbered(std::size_t count, std::size_t first = 0) {
    std::vector<ReceivedDatagram> datagrams(count);
    for (std::size_t k = 0; k < count; ++k) {
        datagrams[k].bytes[0] = static_cast<uint8_t>(first + k);
        datagrams[k].size = 16;
    }
    return datagrams;
}

TEST(ReceiveQueue, BatchesArriveWholeAndInOrder) {
    ReceiveQueue queue(100);
    queue.PushAll(Numbered(3));
    queue.PushAll(Numbered(2, 3));
    EXPECT_EQ(queue.size(), 5u);
    const auto taken = queue.WaitAndTakeAll(std::stop_token{});
    ASSERT_EQ(taken.size(), 5u);
    for (std::size_t k = 0; k < taken.size(); ++k)
        EXPECT_EQ(taken[k].bytes[0], k);
    EXPECT_EQ(queue.size(), 0u);
    // peak keeps the highest count seen, 5, even after the take has emptied the queue.
    EXPECT_EQ(queue.peak(), 5u);
}

TEST(ReceiveQueue, AFullQueueHoldsItsReceiverUntilTheWorkerTakesIt) {
    ReceiveQueue queue(4);
    queue.PushAll(Numbered(5));  // a batch may pass the capacity
    auto room = std::async(std::launch::async, [&] { return queue.WaitForRoom({}); });
    // The 50 ms timeout shows WaitForRoom is still blocked while 5 datagrams fill a queue whose
    // capacity is 4.
    EXPECT_EQ(room.wait_for(50ms), std::future_status::timeout);
    EXPECT_EQ(queue.WaitAndTakeAll({}).size(), 5u);
    // Once the take has emptied the queue, the blocked receiver is let go with true.
    EXPECT_TRUE(room.get());
}

TEST(ReceiveQueue, AStopEndsBothWaits) {
    ReceiveQueue queue(1);
    queue.Push(Numbered(1).front());
    std::stop_source stop;
    auto room = std::async(std::launch::async, [&] { return queue.WaitForRoom(stop.get_token()); });
    // A default-constructed queue with nothing pushed, so its take can only end through the stop.
    ReceiveQueue empty;
    auto taken =
        std::async(std::launch::async, [&] { return empty.WaitAndTakeAll(stop.get_token()); });
    // Gives both async tasks time to reach their waits before the stop is requested.
    std::this_thread::sleep_for(20ms);
    stop.request_stop();
    // A stopped room wait answers false, unlike the true seen when room was made by a take.
    EXPECT_FALSE(room.get());
    EXPECT_TRUE(taken.get().empty());
}

}  // namespace
}  // namespace brelvo::core
