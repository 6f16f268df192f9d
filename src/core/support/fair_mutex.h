// A mutex that hands itself over in the order it was asked for. std::mutex lets a thread that
// unlocks and at once locks again win over one that has been waiting (the waiter must first be
// woken and scheduled), so a worker storing a burst of thousands of datagrams, one lock per
// datagram, can keep the window's thread out for the whole burst. With tickets, a waiter gets
// in after the holders that asked before it, however fast they come back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace brelvo::core {

class FairMutex {
public:
    FairMutex() = default;
    FairMutex(const FairMutex&) = delete;
    FairMutex& operator=(const FairMutex&) = delete;

    void lock() {
        std::unique_lock guard(state_);
        const uint64_t ticket = next_ticket_++;
        turn_.wait(guard, [&] { return serving_ == ticket; });
    }

    void unlock() {
        {
            const std::lock_guard guard(state_);
            ++serving_;
        }
        turn_.notify_all();
    }

    // The holder and the waiters behind it.
    uint64_t queued() const {
        const std::lock_guard guard(state_);
        return next_ticket_ - serving_;
    }

private:
    mutable std::mutex state_;
    std::condition_variable turn_;
    uint64_t next_ticket_ = 0;
    uint64_t serving_ = 0;
};

}  // namespace brelvo::core
