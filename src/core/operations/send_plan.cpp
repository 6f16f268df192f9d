/*
 * SendPlan sends the plan in order, and AwaitOutcomes settles each result from the engine's
 * OutcomeOf, keyed by target MAC and message number. Results start as kStopped, so any request the
 * loop never reached keeps that outcome. SendPlanAndWait runs both in sequence.
 */
#include "core/operations/send_plan.h"

#include <algorithm>

#include "core/engine/request_catalogue.h"
#include "core/operations/stoppable_pause.h"
#include "core/protocol/address_text.h"

namespace brelvo::core {

namespace {

// Beyond the give-up moment, for a retransmitter that runs late on a busy machine.
constexpr std::chrono::milliseconds kGiveUpGrace{2000};

// Settles one result from what the engine knows; false while the request still waits.
bool Settle(DeviceEngine& engine, SendResult& result) {
    // Keyed by MAC and message only, so two results with the same target and message read the same
    // outcome.
    const RequestOutcome outcome = engine.OutcomeOf(TargetMac(result.target), result.message);
    switch (outcome.state) {
        case RequestState::kWaiting:
            return false;
        case RequestState::kGivenUp:
            result.outcome = SendOutcome::kGivenUp;
            return true;
        case RequestState::kAnswered:
            result.result = outcome.result;
            result.outcome = AnswerRefuses(result.message, outcome.result)
                                 ? SendOutcome::kRefused
                                 : SendOutcome::kAcknowledged;
            return true;
    }
    // A state outside the three counts as settled and leaves the outcome unchanged, so the wait
    // does not hang on it.
    return true;
}

}  // namespace

std::vector<SendResult> SendPlan(std::stop_token stop, DeviceEngine& engine,
                                 std::span<const PlannedSend> plan) {
    std::vector<SendResult> results;
    results.reserve(plan.size());
    // Pre-filled as kStopped, so a break in the loop below leaves every later result as kStopped.
    for (const PlannedSend& send : plan)
        results.push_back({send.target, send.request.message, SendOutcome::kStopped, 0});

    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedSend& send = plan[i];
        // Also runs for a zero pause, where it only checks `stop`, so a stop is seen between any
        // two requests.
        if (!PauseUnlessStopped(send.pause_before, stop))
            break;
        const std::string mac = TargetMac(send.target);
        const std::string ip = TargetIp(send.target);
        // Noted before the send, so even a quick answer from the new address is taken as this
        // device's.
        if (!send.new_ip.empty())
            engine.NoteNewIp(mac, ip, send.new_ip);
        const bool sent =
            engine.SendRequest(ip, send.request.message, send.request.payload, mac, true);
        // A request that was not sent is kNotSent and is never awaited by AwaitOutcomes.
        results[i].outcome = sent ? SendOutcome::kUnsettled : SendOutcome::kNotSent;
    }
    return results;
}

void AwaitOutcomes(std::stop_token stop, DeviceEngine& engine, std::span<SendResult> results,
                   std::chrono::milliseconds limit) {
    const auto deadline = DeviceEngine::Clock::now() + limit;
    // Taken before the first look: a change between the look and the wait is not missed.
    uint64_t seen = engine.ChangeCount();
    for (;;) {
        bool open = false;
        for (SendResult& result : results) {
            if (result.outcome == SendOutcome::kUnsettled && !Settle(engine, result))
                open = true;
        }
        // AwaitChange wakes on a change, the deadline or a stop; the loop then settles again,
        // ending when nothing is open.
        if (!open || stop.stop_requested() || DeviceEngine::Clock::now() >= deadline)
            return;
        seen = engine.AwaitChange(seen, deadline, stop);
    }
}

std::vector<SendResult> SendPlanAndWait(std::stop_token stop, DeviceEngine& engine,
                                        std::span<const PlannedSend> plan,
                                        std::chrono::milliseconds limit) {
    std::vector<SendResult> results = SendPlan(stop, engine, plan);
    AwaitOutcomes(stop, engine, results, limit);
    return results;
}

std::chrono::milliseconds AnswerWaitLimit(int retransmission_max, int retransmission_interval_ms) {
    // Retransmission max 3 with a 500 ms interval gives 4 tries, 2000 ms, plus the 2000 ms grace:
    // 4000 ms. Negative inputs count as zero, and int64_t keeps the product from overflowing.
    const int64_t tries = int64_t{std::max(retransmission_max, 0)} + 1;
    return std::chrono::milliseconds(tries * std::max(retransmission_interval_ms, 0)) +
           kGiveUpGrace;
}

}  // namespace brelvo::core
