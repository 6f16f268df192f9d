// Following the segment: the events derived from what the engine and the store know between
// two looks, and the watch that looks after every change the engine tells of.
#include "core/operations/segment_watch.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "fakes/quiet_fakes.h"

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;
using Clock = SegmentWatch::Clock;

// status defaults to online. The tests pass 10 for devices listed only as found.
ap_info_stu Device(const std::string& mac, uint32_t status = kStatusOnline) {
    ap_info_stu record = ZeroRecord();
    SetRecordMac(record, mac);
    record.ap_type = 1;
    record.ap_status = status;
    return record;
}

// Copies the name's bytes without a terminator and sets the length. The name must fit in ap_name.
void Name(ap_info_stu& record, const std::string& name) {
    std::copy(name.begin(), name.end(), record.ap_name);
    record.ap_name_len = static_cast<uint8_t>(name.size());
}

// The stored and the found-only devices, as a test sets them.
class Segment : public test::QuietDeviceStore, public test::QuietDeviceEngine {
public:
    std::vector<ap_info_stu> stored;
    std::vector<ap_info_stu> found;
    // Makes QueryDevices answer nullopt, as a failed store query would.
    bool store_fails = false;
    // Counts SearchDevices calls, so a test can check the watch searched at all.
    int searches = 0;

    std::optional<DevicePage> QueryDevices(int, bool, std::string_view, int, int) override {
        std::lock_guard lock(mutex_);
        if (store_fails)
            return std::nullopt;
        return DevicePage{stored, 1, static_cast<int>(stored.size())};
    }
    std::vector<ap_info_stu> ListFoundDevices(std::size_t, std::string_view) override {
        std::lock_guard lock(mutex_);
        return found;
    }
    void SearchDevices() override {
        std::lock_guard lock(mutex_);
        ++searches;
    }
    // Applies the change under the mutex and only then notifies. A watch woken by Notify therefore
    // sees the whole change.
    template <typename Change>
    void Edit(Change change) {
        {
            std::lock_guard lock(mutex_);
            change(*this);
        }
        changes.Notify();
    }

private:
    std::mutex mutex_;
};

std::vector<std::string> Kinds(const std::vector<WatchEvent>& events) {
    std::vector<std::string> kinds;
    for (const WatchEvent& e : events) {
        // Indexed by the event kind's value, so these names must stay in the order of that enum.
        const char* names[] = {"found", "reported", "changed", "status", "gone"};
        kinds.push_back(std::string(names[static_cast<int>(e.kind)]) + " " + e.mac);
    }
    return kinds;
}

const std::string kA = "00:90:4c:00:00:0a";
const std::string kB = "00:90:4c:00:00:0b";

TEST(SegmentWatch, ADeviceIsFoundReportedChangedGivenANewStatusAndGone) {
    Segment segment;
    SegmentWatch watch(segment, segment);
    const auto t0 = Clock::now();
    segment.found = {Device(kA, 10)};
    EXPECT_EQ(Kinds(watch.Look(t0)), (std::vector<std::string>{"found " + kA}));
    // Events come from differences between looks, so a second look at the same state yields
    // nothing.
    EXPECT_TRUE(watch.Look(t0).empty()) << "nothing new, nothing told";

    segment.found.clear();
    ap_info_stu a = Device(kA);
    Name(a, "roof");
    segment.stored = {a};
    // A device moving from the found list into the store is reported, and the event carries the
    // stored record with its name roof.
    auto events = watch.Look(t0);
    ASSERT_EQ(Kinds(events), (std::vector<std::string>{"reported " + kA}));
    EXPECT_EQ(ReadTextField(events[0].record.ap_name, events[0].record.ap_name_len), "roof");

    // The uptime moves with every heartbeat and is no change.
    ap_info_stu renamed = a;
    Name(renamed, "mast");
    renamed.channel = 36;
    // up_time changes as well, but it stays out of changed, which lists only ap_name and channel.
    renamed.up_time = 99;
    segment.stored = {renamed};
    events = watch.Look(t0);
    ASSERT_EQ(Kinds(events), (std::vector<std::string>{"changed " + kA}));
    EXPECT_EQ(events[0].changed, (std::vector<std::string_view>{"ap_name", "channel"}));
    EXPECT_EQ(ReadTextField(events[0].previous.ap_name, events[0].previous.ap_name_len), "roof");

    ap_info_stu upgrading = renamed;
    // Status 6 alone gives a status event rather than changed, carrying the old status in previous
    // and the new one in record.
    upgrading.ap_status = 6;
    segment.stored = {upgrading};
    events = watch.Look(t0);
    ASSERT_EQ(Kinds(events), (std::vector<std::string>{"status " + kA}));
    EXPECT_EQ(events[0].previous.ap_status, kStatusOnline);
    EXPECT_EQ(events[0].record.ap_status, 6u);

    // A stored device leaves the store only when it expired: gone at once.
    segment.stored.clear();
    // gone carries the last record seen, with its name mast.
    events = watch.Look(t0);
    ASSERT_EQ(Kinds(events), (std::vector<std::string>{"gone " + kA}));
    EXPECT_EQ(ReadTextField(events[0].record.ap_name, events[0].record.ap_name_len), "mast");
}

TEST(SegmentWatch, ADeviceFirstSeenReportedIsFoundFirst) {
    Segment segment;
    SegmentWatch watch(segment, segment);
    segment.stored = {Device(kA)};
    segment.found = {Device(kB, 10)};
    // A device seen straight in the store is found and reported in the same look, both events
    // coming before B's found.
    EXPECT_EQ(Kinds(watch.Look(Clock::now())),
              (std::vector<std::string>{"found " + kA, "reported " + kA, "found " + kB}));
}

TEST(SegmentWatch, AFoundOnlyDeviceIsGoneOnlyAfterAWholeSearchPeriod) {
    Segment segment;
    SegmentWatch watch(segment, segment);
    const auto t0 = Clock::now();
    segment.found = {Device(kA, 10), Device(kB, 10)};
    watch.Look(t0);

    // A fresh start drops both; A answers the next search, B does not.
    segment.found.clear();
    // Both A and B are first missed at t0 + 10 ms, yet neither is gone yet.
    EXPECT_TRUE(watch.Look(t0 + 10ms).empty());
    segment.found = {Device(kA, 10)};
    EXPECT_TRUE(watch.Look(t0 + 50ms).empty()) << "A came back: nothing to tell";
    EXPECT_TRUE(watch.Look(t0 + SegmentWatch::kFoundGrace).empty());
    // B is gone exactly kFoundGrace after it was first missed at t0 + 10 ms, not kFoundGrace after
    // t0. A's return at 50 ms cleared its miss.
    EXPECT_EQ(Kinds(watch.Look(t0 + 10ms + SegmentWatch::kFoundGrace)),
              (std::vector<std::string>{"gone " + kB}));
}

TEST(SegmentWatch, ALookWhoseStoreQueryFailsForgetsNothing) {
    Segment segment;
    SegmentWatch watch(segment, segment);
    segment.stored = {Device(kA)};
    watch.Look(Clock::now());
    segment.store_fails = true;
    // A failed query is not taken as an empty store, so A is not told as gone.
    EXPECT_TRUE(watch.Look(Clock::now()).empty());
    segment.store_fails = false;
    EXPECT_TRUE(watch.Look(Clock::now()).empty()) << "A was never gone";
}

TEST(SegmentWatch, TheWatchSearchesAndTellsEachChangeUntilStopped) {
    Segment segment;
    std::stop_source stop;
    std::mutex mutex;
    std::vector<std::string> told;
    std::jthread watching([&] {
        // The callback runs on the watch thread, so told is guarded by the same mutex that
        // told_so_far takes.
        WatchSegment(stop.get_token(), segment, segment, [&](std::span<const WatchEvent> events) {
            std::lock_guard lock(mutex);
            for (const std::string& kind : Kinds({events.begin(), events.end()}))
                told.push_back(kind);
        });
    });
    const auto told_so_far = [&] {
        std::lock_guard lock(mutex);
        return told;
    };
    // Two changes in a row: A appears as found-only, then moves into the store.
    segment.Edit([](Segment& s) { s.found = {Device(kA, 10)}; });
    segment.Edit([](Segment& s) {
        s.found.clear();
        s.stored = {Device(kA)};
    });
    // Each change wakes the watch: no wait for the next tick of the search.
    const auto limit = Clock::now() + 5s;
    // Polls for up to 5 s until both events have been told, then stops the watch.
    while (told_so_far().size() < 2 && Clock::now() < limit)
        std::this_thread::sleep_for(5ms);
    stop.request_stop();
    watching.join();
    EXPECT_EQ(told_so_far(), (std::vector<std::string>{"found " + kA, "reported " + kA}));
    // The watch ran at least one search of its own while following the changes.
    EXPECT_GE(segment.searches, 1);
}

}  // namespace
}  // namespace brelvo::core
