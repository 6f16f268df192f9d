// Sending a plan: the order of sends and address notices, the stop between targets, and the
// outcome of every target, waited for on the engine's change signal.
#include "core/operations/send_plan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/operations/batch_plans.h"
#include "core/protocol/address_text.h"
#include "operations/scripted_engine.h"

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;
using test::ScriptedEngine;

// Long enough that a job relying on it instead of the engine's signals would stall the test.
constexpr auto kNoBackstop = std::chrono::hours(1);

device_target Target(int index) {
    return MakeTarget("10.0.0." + std::to_string(index), "00:90:4c:00:00:0" + std::to_string(index),
                      1);
}

// PlanAddressChanges must put each target's notice (MAC, old IP, new IP) directly before that
// target's send, not all notices first, so the log alternates note and send per target.
TEST(SendPlan, AddressChangesAreAnnouncedJustBeforeTheirRequestGoesOut) {
    ScriptedEngine engine;
    const std::vector<AddressChange> changes{
        {Target(1), "10.0.0.21", ZeroBlock<ip_block>()},
        {Target(2), "10.0.0.22", ZeroBlock<ip_block>()},
    };
    // A default stop token can never be stopped, so every planned send goes out.
    SendPlan({}, engine, PlanAddressChanges(changes));
    EXPECT_EQ(engine.Calls(), (std::vector<std::string>{
                                  "note 00:90:4c:00:00:01 10.0.0.1 10.0.0.21",
                                  "send 10.0.0.1 3 00:90:4c:00:00:01 22 repeated",
                                  "note 00:90:4c:00:00:02 10.0.0.2 10.0.0.22",
                                  "send 10.0.0.2 3 00:90:4c:00:00:02 22 repeated",
                              }));
}

TEST(SendPlan, EachTargetEndsAsTheEngineTellsIt) {
    using S = RequestState;
    // Each case holds the message number, the engine's scripted answer (state, result code,
    // delay), whether the device can be reached, and the expected outcome; a result code only
    // refuses for some messages, so message 4 with result 1 still ends acknowledged.
    const struct Case {
        uint16_t message;
        ScriptedEngine::Script script;
        bool reachable;
        SendOutcome outcome;
    } cases[] = {
        {9, {S::kAnswered, 0, 5ms}, true, SendOutcome::kAcknowledged},
        {9, {S::kAnswered, 1, 5ms}, true, SendOutcome::kRefused},       // reboot declined
        {13, {S::kAnswered, 2, 0ms}, true, SendOutcome::kRefused},      // VLAN declined
        {7, {S::kAnswered, 3, 0ms}, true, SendOutcome::kRefused},       // bridge failed
        {4, {S::kAnswered, 1, 0ms}, true, SendOutcome::kAcknowledged},  // no result meaning
        {9, {S::kGivenUp, 0, 20ms}, true, SendOutcome::kGivenUp},
        {9, {}, false, SendOutcome::kNotSent},
    };
    for (const Case& c : cases) {
        // A fresh engine per case, so no script or recorded call carries over into the next case.
        ScriptedEngine engine;
        engine.Answer("00:90:4c:00:00:01", c.message, c.script);
        if (!c.reachable)
            engine.MakeUnreachable("00:90:4c:00:00:01");
        const auto plan = PlanSameRequest(std::vector{Target(1)}, {c.message, {}});
        // With an hour's backstop the loop only finishes quickly if waiting ends on the engine's
        // answer signal.
        const auto results = SendPlanAndWait({}, engine, plan, kNoBackstop);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].outcome, c.outcome) << c.message << " result " << int(c.script.result);
        EXPECT_EQ(results[0].message, c.message);
        EXPECT_EQ(TargetMac(results[0].target), "00:90:4c:00:00:01");
        // The device's result code is kept only for refusals, so it is compared only there.
        if (c.outcome == SendOutcome::kRefused) {
            EXPECT_EQ(results[0].result, c.script.result);
        }
    }
}

// The hook runs after each send with the running count; stopping on the second means targets 3 and
// 4 are never sent. Results still hold one entry per planned target: the second was sent but not
// answered (kUnsettled), the rest kStopped.
TEST(SendPlan, AStopBetweenTwoTargetsSendsNothingMore) {
    ScriptedEngine engine;
    std::stop_source stop;
    engine.after_send = [&](int sends) {
        if (sends == 2)
            stop.request_stop();
    };
    const auto plan = PlanSameRequest(std::vector{Target(1), Target(2), Target(3), Target(4)},
                                      {18, std::vector<uint8_t>(14, 0)});
    const auto results = SendPlan(stop.get_token(), engine, plan);
    EXPECT_EQ(engine.Calls().size(), 2u);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[1].outcome, SendOutcome::kUnsettled);
    EXPECT_EQ(results[2].outcome, SendOutcome::kStopped);
    EXPECT_EQ(results[3].outcome, SendOutcome::kStopped);
}

TEST(SendPlan, AStopCutsAPlannedPauseShort) {
    ScriptedEngine engine;
    std::stop_source stop;
    std::vector<PlannedSend> plan = PlanSameRequest(std::vector{Target(1), Target(2)}, {9, {}});
    // An hour's pause before the second target: the test ends only if the stop, requested 10 ms
    // after the first send, breaks the pause.
    plan[1].pause_before = kNoBackstop;
    engine.after_send = [&](int) {
        std::thread([&stop] {
            std::this_thread::sleep_for(10ms);
            stop.request_stop();
        }).detach();
    };
    const auto results = SendPlan(stop.get_token(), engine, plan);
    EXPECT_EQ(results[0].outcome, SendOutcome::kUnsettled);
    EXPECT_EQ(results[1].outcome, SendOutcome::kStopped);
}

TEST(SendPlan, WaitingSleepsUntilTheEngineReportsAChange) {
    ScriptedEngine engine;
    // Answers arrive after 20, 40 and 60 ms, one per target.
    for (int i = 1; i <= 3; ++i) {
        engine.Answer("00:90:4c:00:00:0" + std::to_string(i), 10,
                      {RequestState::kAnswered, 0, std::chrono::milliseconds(20 * i)});
    }
    const auto plan = PlanSameRequest(std::vector{Target(1), Target(2), Target(3)}, {10, {}});
    const auto results = SendPlanAndWait({}, engine, plan, kNoBackstop);
    for (const SendResult& result : results)
        EXPECT_EQ(result.outcome, SendOutcome::kAcknowledged);
    // Every sleep ends with at least one of the three answers; a polling wait would sleep far
    // more often.
    EXPECT_GE(engine.Awaits(), 1);
    EXPECT_LE(engine.Awaits(), 3);
}

TEST(SendPlan, WhatIsStillOpenWhenTheWaitEndsStaysUnsettled) {
    ScriptedEngine engine;
    // The request stays open, and a zero backstop ends the wait at once, so the outcome stays
    // kUnsettled.
    engine.LeaveWaiting("00:90:4c:00:00:01", 9);
    std::vector<SendResult> results =
        SendPlanAndWait({}, engine, PlanSameRequest(std::vector{Target(1)}, {9, {}}), 0ms);
    EXPECT_EQ(results[0].outcome, SendOutcome::kUnsettled);

    std::stop_source stop;
    // Sent with a token that never stops; the stop source only ends the separate AwaitOutcomes
    // wait below, after 10 ms.
    results = SendPlan({}, engine, PlanSameRequest(std::vector{Target(1)}, {9, {}}));
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(10ms);
        stop.request_stop();
    });
    AwaitOutcomes(stop.get_token(), engine, results, kNoBackstop);
    EXPECT_EQ(results[0].outcome, SendOutcome::kUnsettled);
}

TEST(SendPlan, TheBackstopLiesBeyondTheLastRepeat) {
    // Three repeats two seconds apart: given up 8 s after the first send, plus the grace.
    EXPECT_EQ(AnswerWaitLimit(3, 2000), 10000ms);
    // The expected values fit (repeats + 1) times the interval plus a fixed 2000 ms grace: no
    // repeats at 2000 ms gives 2000 + 2000.
    EXPECT_EQ(AnswerWaitLimit(0, 2000), 4000ms);
    // Negative repeats and interval add nothing, leaving just the grace.
    EXPECT_EQ(AnswerWaitLimit(-1, -5), 2000ms);
}

}  // namespace
}  // namespace brelvo::core
