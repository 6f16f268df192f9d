#include "core/operations/stoppable_pause.h"

#include <condition_variable>
#include <mutex>

namespace brelvo::core {

bool PauseUnlessStopped(std::chrono::milliseconds pause, std::stop_token stop) {
    if (pause.count() <= 0)
        return !stop.stop_requested();
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // Nothing notifies the variable: only the time or a stop ends the wait.
    woken.wait_for(lock, stop, pause, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace brelvo::core
