// The real device store with a tally on top: when each device's first report was stored, and
// how many reports were stored in all (repeats included).
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/store/forwarding_store.h"

namespace brelvo::bench {

class CountingStore final : public core::ForwardingStore {
public:
    using Clock = std::chrono::steady_clock;

    CountingStore(core::DeviceStore& store, std::size_t expected)
        : ForwardingStore(store), expected_(expected) {}

    std::size_t distinct() const;
    std::size_t saves() const;
    // When half of, and all of, the expected devices had been stored; nothing before.
    std::optional<Clock::time_point> half_stored_at() const;
    std::optional<Clock::time_point> all_stored_at() const;

    bool SaveDevice(const core::ap_info_stu& record) override;

private:
    const std::size_t expected_;
    mutable std::mutex mutex_;
    std::unordered_set<std::string> stored_;
    std::size_t saves_ = 0;
    std::optional<Clock::time_point> half_stored_at_;
    std::optional<Clock::time_point> all_stored_at_;
};

}  // namespace brelvo::bench
