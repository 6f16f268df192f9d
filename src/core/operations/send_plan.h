// Sending planned requests to chosen devices in a chosen order, and learning how each ended.
// Every action that changes devices goes through here, from the window's workers and from the
// command-line tool alike: the order, the pauses, the address notices and the outcomes are
// decided once.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "core/engine/device_engine.h"
#include "core/protocol/device_record.h"
#include "core/rules/planned_request.h"

namespace brelvo::core {

struct PlannedSend {
    device_target target{};
    PlannedRequest request;
    // For an addressing request: told to the engine (NoteNewIp) just before it goes out, so
    // that the answer from the new address is taken as the device's.
    std::string new_ip;
    // Waited before this request goes out.
    std::chrono::milliseconds pause_before{0};
};

enum class SendOutcome {
    kAcknowledged,  // the device answered
    kRefused,       // it answered with a result byte saying it did not act
    kGivenUp,       // the engine repeated the request until its tries ran out, unanswered
    kUnsettled,     // sent, but still unanswered when the job stopped or its time ran out
    kNotSent,       // no local address lies in the device's subnet, so nothing went out
    kStopped,       // the job was stopped before this request went out
};

struct SendResult {
    device_target target{};
    uint16_t message = 0;
    SendOutcome outcome = SendOutcome::kStopped;
    uint8_t result = 0;  // the answer's result byte, for an answered request
};

// Sends the plan in order, with its pauses, and returns at once after the last send: one
// result per planned request, kUnsettled for each that went out. A stop request ends the job
// between two requests (or during a pause); the rest are kStopped.
std::vector<SendResult> SendPlan(std::stop_token stop, DeviceEngine& engine,
                                 std::span<const PlannedSend> plan);

// Waits until every sent request is answered or given up, at most `limit` (a backstop: the
// engine itself reports a request it gave up); sleeps on the engine's change signal between
// two looks. What is still open at the end, or when `stop` is requested, stays kUnsettled.
void AwaitOutcomes(std::stop_token stop, DeviceEngine& engine, std::span<SendResult> results,
                   std::chrono::milliseconds limit);

// Both: the outcome of every planned request.
std::vector<SendResult> SendPlanAndWait(std::stop_token stop, DeviceEngine& engine,
                                        std::span<const PlannedSend> plan,
                                        std::chrono::milliseconds limit);

// How long after its first send the engine gives an unanswered request up, with room for a
// retransmitter that runs late on a busy machine: the backstop for AwaitOutcomes.
std::chrono::milliseconds AnswerWaitLimit(int retransmission_max, int retransmission_interval_ms);

}  // namespace brelvo::core
