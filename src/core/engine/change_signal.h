// A counter that grows whenever the engine learns something a waiting job may look for: a
// report stored, an answer handled, a request given up, a survey packet, a device found or
// expired. Jobs remember the count they have seen and sleep until it moves, so that waiting
// for devices costs nothing between changes and ends at once after one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace brelvo::core {

class ChangeSignal {
public:
    using Clock = std::chrono::steady_clock;

    void Notify();
    uint64_t Count() const;

    // Returns once the count differs from `seen`, the deadline has passed or a stop was
    // requested; the count at that moment.
    uint64_t AwaitChange(uint64_t seen, Clock::time_point deadline, std::stop_token stop) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    uint64_t count_ = 0;
};

}  // namespace brelvo::core
