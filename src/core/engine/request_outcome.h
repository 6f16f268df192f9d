// How a request that the engine repeats until answered ended.
#pragma once

#include <cstdint>

namespace brelvo::core {

// How the last request of a number to a device ended, as far as the engine knows.
enum class RequestState : uint8_t {
    kWaiting,   // sent, and repeated until its answer arrives
    kAnswered,  // its answer arrived (also said of a request the engine no longer remembers)
    kGivenUp,   // its repeats ran out unanswered
};

struct RequestOutcome {
    RequestState state = RequestState::kAnswered;
    uint8_t result = 0;  // the answer's result byte (its first payload byte; 0 when it had none)

    bool operator==(const RequestOutcome&) const = default;
};

}  // namespace brelvo::core
