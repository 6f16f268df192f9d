// An engine for the operations tests: it records what a job asks of it in order, and answers
// each request as its script says, on a thread of its own, telling its change signal as the
// real engine does. It counts how often a job sleeps on that signal.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fakes/quiet_fakes.h"

namespace brelvo::test {

class ScriptedEngine : public QuietDeviceEngine {
public:
    // How a request to one device ends: answered with a result byte after a delay, given up
    // after a delay, or left waiting for good.
    struct Script {
        core::RequestState end = core::RequestState::kAnswered;
        uint8_t result = 0;
        std::chrono::milliseconds after{0};
    };

    ~ScriptedEngine() override { answers_.clear(); }  // joins the answering threads first

    void Answer(const std::string& mac, uint16_t message, Script script) {
        std::lock_guard lock(mutex_);
        scripts_[{mac, message}] = script;
    }
    void LeaveWaiting(const std::string& mac, uint16_t message) {
        Answer(mac, message, {core::RequestState::kWaiting, 0, {}});
    }
    void MakeUnreachable(const std::string& mac) {
        std::lock_guard lock(mutex_);
        unreachable_.push_back(mac);
    }
    // Called after each send, with how many went out so far.
    std::function<void(int)> after_send;

    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int Awaits() const { return awaits_.load(); }

    bool SendRequest(std::string_view ip, uint16_t message, std::span<const uint8_t> payload,
                     std::string_view mac, bool retransmit) override {
        bool reachable = true;
        int sends = 0;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back("send " + std::string(ip) + " " + std::to_string(message) + " " +
                             std::string(mac) + " " + std::to_string(payload.size()) +
                             (retransmit ? " repeated" : ""));
            for (const auto& m : unreachable_)
                reachable = reachable && m != mac;
            sends = ++sends_;
            if (reachable)
                Start(std::string(mac), message);
        }
        if (after_send)
            after_send(sends);
        return reachable;
    }
    void NoteNewIp(std::string_view mac, std::string_view current, std::string_view next) override {
        std::lock_guard lock(mutex_);
        calls_.push_back("note " + std::string(mac) + " " + std::string(current) + " " +
                         std::string(next));
    }
    core::RequestOutcome OutcomeOf(std::string_view mac, uint16_t message) override {
        std::lock_guard lock(mutex_);
        const auto it = outcomes_.find({std::string(mac), message});
        return it == outcomes_.end() ? core::RequestOutcome{} : it->second;
    }
    uint64_t AwaitChange(uint64_t seen, Clock::time_point deadline, std::stop_token stop) override {
        ++awaits_;
        return QuietDeviceEngine::AwaitChange(seen, deadline, stop);
    }

private:
    using Key = std::pair<std::string, uint16_t>;

    // With the mutex held.
    void Start(const std::string& mac, uint16_t message) {
        const auto found = scripts_.find({mac, message});
        const Script script = found == scripts_.end() ? Script{} : found->second;
        outcomes_[{mac, message}] = {core::RequestState::kWaiting, 0};
        if (script.end == core::RequestState::kWaiting)
            return;
        answers_.emplace_back([this, key = Key{mac, message}, script](std::stop_token stop) {
            std::mutex sleep_mutex;
            std::condition_variable_any sleep;
            std::unique_lock sleep_lock(sleep_mutex);
            if (sleep.wait_for(sleep_lock, stop, script.after, [] { return false; }))
                return;
            {
                std::lock_guard lock(mutex_);
                outcomes_[key] = {script.end, script.result};
            }
            changes.Notify();
        });
    }

    mutable std::mutex mutex_;
    std::map<Key, Script> scripts_;
    std::map<Key, core::RequestOutcome> outcomes_;
    std::vector<std::string> unreachable_;
    std::vector<std::string> calls_;
    int sends_ = 0;
    std::atomic<int> awaits_{0};
    std::vector<std::jthread> answers_;
};

}  // namespace brelvo::test
