/*
 * A mutex-guarded counter whose waiters sleep on a condition variable until the count moves.
 */
#include "core/engine/change_signal.h"

namespace brelvo::core {

void ChangeSignal::Notify() {
    {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    // Notifying after the lock is released keeps woken waiters from blocking on it at once.
    changed_.notify_all();
}

uint64_t ChangeSignal::Count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

uint64_t ChangeSignal::AwaitChange(uint64_t seen, Clock::time_point deadline,
                                   std::stop_token stop) const {
    std::unique_lock lock(mutex_);
    // The returned count becomes the caller's next `seen`.
    changed_.wait_until(lock, stop, deadline, [&] { return count_ != seen; });
    return count_;
}

}  // namespace brelvo::core
