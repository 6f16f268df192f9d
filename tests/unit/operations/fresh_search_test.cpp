// The search that the status page's button and the command-line tool both run.
#include "core/operations/fresh_search.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/protocol/address_text.h"
#include "fakes/quiet_fakes.h"

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;

// An online model 1 record for the given MAC, with every other field zero.
ap_info_stu Device(const std::string& mac) {
    ap_info_stu record = ZeroRecord();
    SetRecordMac(record, mac);
    record.ap_type = 1;
    record.ap_status = kStatusOnline;
    return record;
}

// The report thread adds to this store while the search reads it, so both paths take the mutex.
class GrowingStore : public test::QuietDeviceStore {
public:
    void Add(const ap_info_stu& record) {
        std::lock_guard lock(mutex_);
        stored_.push_back(record);
    }
    std::optional<ap_info_stu> GetDevice(std::string_view mac) override {
        std::lock_guard lock(mutex_);
        for (const auto& record : stored_) {
            if (RecordMac(record) == mac)
                return record;
        }
        // An unknown MAC is answered with ZeroRecord, not an empty optional.
        return ZeroRecord();
    }

private:
    std::mutex mutex_;
    std::vector<ap_info_stu> stored_;
};

// Devices report one after the other once the first search went out; one more device only
// answers the search and never reports.
class ReportingEngine : public test::QuietDeviceEngine {
public:
    ReportingEngine(GrowingStore& store, std::vector<std::string> reporting)
        : store_(store), reporting_(std::move(reporting)) {}
    // Stops and joins the report thread so it cannot add to the store after the engine is gone.
    // Each test declares the store first, so the store outlives the engine.
    ~ReportingEngine() override {
        if (reports_.joinable()) {
            reports_.request_stop();
            reports_.join();
        }
    }

    std::vector<std::string> calls;
    int awaits = 0;

    void RefreshCaptureDevices() override { calls.push_back("RefreshCaptureDevices"); }
    void SendLeaveToFound() override { calls.push_back("SendLeaveToFound"); }
    void DropFoundEntries() override { calls.push_back("DropFoundEntries"); }
    void PurgeStaleDevices() override { calls.push_back("PurgeStaleDevices"); }
    void SearchDevices() override {
        calls.push_back("SearchDevices");
        // Only the first search starts the reports. A later search leaves the running thread
        // alone.
        if (reports_.joinable())
            return;
        // Adds the MACs in the order given, one every 10 ms. Each add is followed by Notify, which
        // wakes the waiting search, and a stop cuts the list short.
        reports_ = std::jthread([this](std::stop_token stop) {
            for (const std::string& mac : reporting_) {
                std::this_thread::sleep_for(10ms);
                if (stop.stop_requested())
                    return;
                store_.Add(Device(mac));
                changes.Notify();
            }
        });
    }
    // Always lists 00:90:4c:00:00:09 as found-only: it answered the search, but it never reaches
    // the store.
    std::vector<ap_info_stu> ListFoundDevices(std::size_t, std::string_view) override {
        ap_info_stu partial = Device("00:90:4c:00:00:09");
        partial.ap_status = kStatusFoundOnly;
        return {partial};
    }
    // Counts each sleep on the change signal, so a test can tell waiting from polling.
    uint64_t AwaitChange(uint64_t seen, Clock::time_point deadline, std::stop_token stop) override {
        ++awaits;
        return QuietDeviceEngine::AwaitChange(seen, deadline, stop);
    }

private:
    GrowingStore& store_;
    std::vector<std::string> reporting_;
    std::jthread reports_;
};

TEST(FreshSearch, StartsAsTheSearchButtonDoes) {
    GrowingStore store;
    ReportingEngine engine(store, {});
    StartFreshSearch(engine);
    // These calls come in exactly the order the search button makes them, with the new search
    // last.
    EXPECT_EQ(engine.calls,
              (std::vector<std::string>{"RefreshCaptureDevices", "SendLeaveToFound",
                                        "DropFoundEntries", "PurgeStaleDevices", "SearchDevices"}));
}

TEST(FreshSearch, FindsTheNamedDevicesInTheOrderNamedAsSoonAsTheyReport) {
    GrowingStore store;
    ReportingEngine engine(store, {"00:90:4c:00:00:01", "00:90:4c:00:00:02"});
    const std::vector<std::string> named{"00:90:4c:00:00:02", "00:90:4c:00:00:01"};
    // An hour: only the reports can end the search in time.
    const DeviceLookup lookup = FindStoredDevices({}, engine, store, named, std::chrono::hours(1));
    ASSERT_EQ(lookup.found.size(), 2u);
    // found follows the named order, 02 then 01, not the report order, which is 01 then 02.
    EXPECT_EQ(RecordMac(lookup.found[0]), named[0]);
    EXPECT_EQ(RecordMac(lookup.found[1]), named[1]);
    EXPECT_TRUE(lookup.missing.empty());
    // It slept until each report and then once through the quiet time, not in a polling loop.
    EXPECT_LE(engine.awaits, 3);
}

TEST(FreshSearch, WaitsForTheOtherAnswersToTheSameSearch) {
    GrowingStore store;
    ReportingEngine engine(store, {"00:90:4c:00:00:01", "00:90:4c:00:00:02"});
    const std::vector<std::string> named{"00:90:4c:00:00:01"};
    // Only 01 is named, yet 02, reported about 10 ms after 01, must already be in the store when
    // the search returns.
    FindStoredDevices({}, engine, store, named, std::chrono::hours(1));
    // The other device reported just after the named one: whoever checks an address against
    // the known devices next must see it.
    EXPECT_EQ(RecordMac(*store.GetDevice("00:90:4c:00:00:02")), "00:90:4c:00:00:02");
}

TEST(FreshSearch, TellsADeviceThatOnlyAnsweredFromOneNeverHeardOf) {
    GrowingStore store;
    ReportingEngine engine(store, {"00:90:4c:00:00:01"});
    const std::vector<std::string> named{"00:90:4c:00:00:01", "00:90:4c:00:00:09",
                                         "00:90:4c:00:00:07"};
    // In 100 ms, 01 reports at about 10 ms. 09 appears only in ListFoundDevices, and 07 appears
    // nowhere, so both end up missing.
    const DeviceLookup lookup = FindStoredDevices({}, engine, store, named, 100ms);
    ASSERT_EQ(lookup.found.size(), 1u);
    ASSERT_EQ(lookup.missing.size(), 2u);
    EXPECT_EQ(lookup.missing[0].mac, "00:90:4c:00:00:09");
    // answered_search tells 09, seen answering, from 07, never heard. missing keeps the named
    // order.
    EXPECT_TRUE(lookup.missing[0].answered_search);
    EXPECT_EQ(lookup.missing[1].mac, "00:90:4c:00:00:07");
    EXPECT_FALSE(lookup.missing[1].answered_search);
}

TEST(FreshSearch, AStopEndsTheSearchAtOnce) {
    GrowingStore store;
    ReportingEngine engine(store, {});
    std::stop_source stop;
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(20ms);
        stop.request_stop();
    });
    // The predicate never holds and the deadline is an hour away, so only the stop at 20 ms can
    // end SearchUntil. Ended that way, it answers false.
    EXPECT_FALSE(
        SearchUntil(stop.get_token(), engine, std::chrono::hours(1), [] { return false; }));
}

}  // namespace
}  // namespace brelvo::core
