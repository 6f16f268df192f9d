// Ctrl-C and SIGTERM end a run early but orderly, so that the engine still says goodbye to the
// devices and the scratch database is removed. The signals are taken by a thread of their own
// (never by a handler), which turns them into a stop request that wakes every waiting job.
#pragma once

#include <memory>
#include <stop_token>

namespace brelvo::cli {

// Owned by main for the whole run, created before any other thread so that every thread
// inherits the blocked signals.
class InterruptionWatch {
public:
    InterruptionWatch();
    ~InterruptionWatch();
    InterruptionWatch(const InterruptionWatch&) = delete;
    InterruptionWatch& operator=(const InterruptionWatch&) = delete;

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher_;
};

// Asked of the whole run: stopped once SIGINT or SIGTERM arrived.
std::stop_token InterruptionToken();
bool Interrupted();

}  // namespace brelvo::cli
