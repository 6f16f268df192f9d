// The site survey job: the table emptied before request 6 goes out, the wait on the engine's
// change signal until the last packet, the order of the list, and the ends without one.
#include "core/operations/survey_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "operations/scripted_engine.h"

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;

// Long enough that a job relying on it instead of the engine's signals would stall the test.
constexpr auto kNoBackstop = std::chrono::hours(1);

class SurveyTable : public test::QuietDeviceStore {
public:
    bool SaveSurveyedAps(const SurveyPacket& packet) override {
        std::lock_guard lock(mutex_);
        calls_.push_back("save " + std::to_string(packet.entries.size()));
        entries_.insert(entries_.end(), packet.entries.begin(), packet.entries.end());
        return true;
    }
    bool DeleteSurveyedAps() override {
        std::lock_guard lock(mutex_);
        calls_.push_back("delete");
        entries_.clear();
        return true;
    }
    // In stored order: the order itself is the store's; the job's part is the key it asks for.
    std::optional<std::vector<config_otherwl_basic>> QuerySurveyedAps(int key,
                                                                      bool ascending) override {
        std::lock_guard lock(mutex_);
        calls_.push_back("query " + std::to_string(key) + (ascending ? " asc" : " desc"));
        return entries_;
    }
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<config_otherwl_basic> entries_;
    std::vector<std::string> calls_;
};

// Answers request 6 as the real engine's receive path does: each packet stored, the flag raised
// with the last one, the change signal told; `packets` of them, `delivered` of which arrive.
class SurveyingEngine : public test::ScriptedEngine {
public:
    SurveyingEngine(SurveyTable& table, int packets, int delivered)
        : table_(table), packets_(packets), delivered_(delivered) {}
    ~SurveyingEngine() override { answering_.clear(); }

    bool SendRequest(std::string_view ip, uint16_t message, std::span<const uint8_t> payload,
                     std::string_view mac, bool retransmit) override {
        const bool sent = ScriptedEngine::SendRequest(ip, message, payload, mac, retransmit);
        if (message != kMsgSiteSurvey || !sent)
            return sent;
        complete_ = false;
        answering_.emplace_back([this](std::stop_token stop) {
            for (int id = 0; id < delivered_ && !stop.stop_requested(); ++id) {
                std::this_thread::sleep_for(5ms);
                config_otherwl_basic entry{};
                entry.mac[5] = static_cast<uint8_t>(id);
                entry.signal = static_cast<int8_t>(-40 - id);
                SurveyPacket packet{
                    static_cast<uint8_t>(packets_), static_cast<uint8_t>(id), 1, {entry}};
                table_.SaveSurveyedAps(packet);
                if (packet.completes_survey())
                    complete_ = true;
                changes.Notify();
            }
        });
        return true;
    }
    bool SurveyComplete() const override { return complete_; }

private:
    SurveyTable& table_;
    int packets_;
    int delivered_;
    std::atomic<bool> complete_{true};  // as an earlier survey left it
    std::vector<std::jthread> answering_;
};

const device_target kStation = MakeTarget("10.0.0.7", "00:90:4c:00:00:07", 14);

TEST(SurveyJob, EmptiesTheTableThenAsksOnceAndReturnsWithTheLastPacketStrongestFirst) {
    SurveyTable table;
    SurveyingEngine engine(table, 3, 3);
    const SurveyResult result = RunSurvey({}, engine, table, kStation, kNoBackstop);
    EXPECT_TRUE(result.sent);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.access_points.size(), 3u);
    EXPECT_EQ(engine.Calls(),
              (std::vector<std::string>{"send 10.0.0.7 6 00:90:4c:00:00:07 0 repeated"}));
    EXPECT_EQ(table.Calls(),
              (std::vector<std::string>{"delete", "save 1", "save 1", "save 1", "query 4 desc"}));
    // At most one sleep per change the engine told (three packets and the request's own
    // answer): the job waits on the signal, it does not poll.
    EXPECT_LE(engine.Awaits(), 4);
}

TEST(SurveyJob, AnIncompleteAnswerIsListedAsFarAsItArrivedOnceTheTimeIsOver) {
    SurveyTable table;
    SurveyingEngine engine(table, 3, 2);
    const auto started = std::chrono::steady_clock::now();
    const SurveyResult result = RunSurvey({}, engine, table, kStation, 150ms);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
    EXPECT_TRUE(result.sent);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.access_points.size(), 2u);
}

TEST(SurveyJob, ADeviceOutsideEveryLocalSubnetIsNotWaitedFor) {
    SurveyTable table;
    SurveyingEngine engine(table, 1, 1);
    engine.MakeUnreachable("00:90:4c:00:00:07");
    const SurveyResult result = RunSurvey({}, engine, table, kStation, kNoBackstop);
    EXPECT_FALSE(result.sent);
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.access_points.empty());
    EXPECT_EQ(engine.Awaits(), 0);
}

TEST(SurveyJob, AStopEndsTheWaitAtOnce) {
    SurveyTable table;
    SurveyingEngine engine(table, 2, 0);  // the device never answers
    std::stop_source stop;
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(20ms);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const SurveyResult result = RunSurvey(stop.get_token(), engine, table, kStation, kNoBackstop);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_FALSE(result.complete);
}

TEST(SurveyJob, AHeaderClickOrdersByItsColumnInItsDirection) {
    SurveyTable table;
    SurveySort sort;
    sort.ClickHeader(kSurveyColumnSsid);  // ascending
    SurveyedAccessPoints(table, sort);
    sort.ClickHeader(kSurveyColumnMac);  // descending
    SurveyedAccessPoints(table, sort);
    EXPECT_EQ(table.Calls(), (std::vector<std::string>{"query 1 asc", "query 0 desc"}));
}

}  // namespace
}  // namespace brelvo::core
