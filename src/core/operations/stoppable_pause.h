// A pause that a stop request cuts short, for the jobs' planned gaps between two requests.
#pragma once

#include <chrono>
#include <stop_token>

namespace brelvo::core {

// False when `stop` was requested before or during the pause.
bool PauseUnlessStopped(std::chrono::milliseconds pause, std::stop_token stop);

}  // namespace brelvo::core
