// The queue between one receiver and its worker: the receiver appends a batch at a time, the
// worker takes all. It holds at most about `capacity` datagrams: a receiver that finds it full
// waits for room and leaves the rest in its socket's buffer, so a flood that the worker cannot
// keep up with costs the kernel's buffer, never unbounded memory here.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <stop_token>
#include <vector>

#include "core/engine/received_datagram.h"

namespace brelvo::core {

class ReceiveQueue {
public:
    // About 12 MiB of datagrams: the answers of one search of a large fleet, with room to spare.
    static constexpr std::size_t kDefaultCapacity = 8192;

    explicit ReceiveQueue(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    void Push(const ReceivedDatagram& datagram) { PushAll({&datagram, 1}); }

    // Appends a whole batch under one lock and wakes the worker once. A batch may take the queue
    // past its capacity; the receiver waits for room before the next.
    void PushAll(std::span<const ReceivedDatagram> datagrams) {
        if (datagrams.empty())
            return;
        {
            std::lock_guard lock(mutex_);
            datagrams_.insert(datagrams_.end(), datagrams.begin(), datagrams.end());
            peak_ = std::max(peak_, datagrams_.size());
        }
        ready_.notify_one();
    }

    // Waits until the queue has room again; false when a stop was asked for first.
    bool WaitForRoom(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, stop, [this] { return datagrams_.size() < capacity_; });
        return !stop.stop_requested();
    }

    // Waits until something is queued or a stop is asked for; then takes the whole queue (empty
    // on a stop).
    std::vector<ReceivedDatagram> WaitAndTakeAll(std::stop_token stop) {
        std::vector<ReceivedDatagram> taken;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, stop, [this] { return !datagrams_.empty(); });
            if (stop.stop_requested())
                return {};
            taken.swap(datagrams_);
        }
        room_.notify_all();
        return taken;
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return datagrams_.size();
    }
    // The most datagrams it ever held at once.
    std::size_t peak() const {
        std::lock_guard lock(mutex_);
        return peak_;
    }
    std::size_t capacity() const { return capacity_; }

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable_any ready_;
    std::condition_variable_any room_;
    std::vector<ReceivedDatagram> datagrams_;
    std::size_t peak_ = 0;
};

}  // namespace brelvo::core
