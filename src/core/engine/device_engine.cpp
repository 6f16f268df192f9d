/*
 * Waits until no request to the device with message number 1 to 19 is pending, sleeping on the
 * engine's change count between checks.
 */
#include "core/engine/device_engine.h"

namespace brelvo::core {

bool DeviceEngine::WaitForAnswers(std::string_view device_mac, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The count is read before the first check, so a change made while checking ends the next wait
    // at once.
    uint64_t seen = ChangeCount();
    for (;;) {
        bool waiting = false;
        for (uint16_t message = 1; message <= 19 && !waiting; ++message)
            waiting = IsPending(device_mac, message);
        if (!waiting)
            return true;
        if (Clock::now() >= deadline)
            return false;
        // An empty stop token means only a change or the deadline ends this wait; the returned
        // count becomes the new baseline.
        seen = AwaitChange(seen, deadline, {});
    }
}

}  // namespace brelvo::core
