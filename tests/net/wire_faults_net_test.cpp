// Faults on the wire between the engine and a simulated fleet, as the simulator makes them:
// datagrams lost (10 % and 20 % each way), delivered twice, or overtaken by later ones. Every
// device is stored within the 30-second search, with one row each; every kind of request that
// the engine repeats is answered in the end; an answer that arrives twice changes a status
// once. And a flood of malformed datagrams on the three receive ports while 1,000 devices
// report: all of them are stored, and the queues stay within their bounds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/engine/device_comm.h"
#include "core/engine/request_catalogue.h"
#include "core/operations/fresh_search.h"
#include "core/operations/send_plan.h"
#include "core/protocol/address_text.h"
#include "core/rules/batch_selection.h"
#include "core/store/sql_management.h"
#include "devsim_process.h"
#include "status_change_store.h"

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;
using test::DevsimProcess;

constexpr auto kSearchTime = 30s;

std::filesystem::path ScratchStoreFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("brelvo-") + name + "-" + std::to_string(::getpid()) + ".db");
}

// The MAC of device k as the simulator numbers them.
std::string MacOf(int k) {
    char text[18];
    std::snprintf(text, sizeof text, "00:90:4c:77:%02x:%02x", (k >> 8) & 0xFF, k & 0xFF);
    return text;
}

long PeakResidentKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// The real store and engine against a fleet started with the given switches.
class FleetRun {
public:
    FleetRun(const test::NetPair& pair, std::vector<std::string> fleet_arguments, int tries,
             int interval_ms, const char* name)
        : fleet_(pair, std::move(fleet_arguments)), database_(ScratchStoreFile(name)) {
        started_ = fleet_.ready() && database_.IsOpen() && engine_.Start(tries, interval_ms);
    }

    bool started() const { return started_; }
    CDeviceComm& engine() { return engine_; }
    CSqlManagement& database() { return database_; }
    test::StatusChangeStore& store() { return store_; }

    int StoredRows() {
        const auto page = database_.QueryDevices(kSortIp, true, "", 1, 1);
        return page ? page->page_count : -1;
    }

    // The status page's search: a fresh start, then a search every third second; true when
    // `count` devices were stored before the thirty seconds were over.
    bool SearchUntilStored(int count) {
        return SearchUntil(std::stop_token{}, engine_, kSearchTime,
                           [&] { return StoredRows() >= count; });
    }

private:
    DevsimProcess fleet_;
    CSqlManagement database_;
    test::StatusChangeStore store_{database_};
    CDeviceComm engine_{store_};
    bool started_ = false;
};

struct WireFault {
    const char* name;
    std::vector<std::string> switches;
    // A lost answer to a reboot brings a repeat that reboots the device once more, and sets its
    // status a second time after its report reset it.
    bool answers_may_repeat;
};

class WireFaults : public ::testing::TestWithParam<WireFault> {
protected:
    void SetUp() override {
        const auto pair = test::NetPair::FromEnvironment();
        if (!pair)
            GTEST_SKIP() << "not inside a namespace pair: run through tests/net/netns_pair.sh";
        pair_ = *pair;
    }

    test::NetPair pair_;
};

constexpr int kFleet = 200;
// More tries than the default three, closer together: at 20 % loss each way a try fails 36 %
// of the time, and the test must not rest on luck (eleven tries all fail once in 75,000).
constexpr int kTries = 10;
constexpr int kIntervalMs = 300;

// One request of every kind the engine repeats until answered, each to a device of its own;
// the payloads are the slices of the stored record the window would send.
std::vector<PlannedSend> EveryRepeatedRequest(DeviceStore& store, const test::NetPair& pair) {
    std::vector<PlannedSend> plan;
    int device = 0;
    for (const RequestKind& kind : RequestCatalogue()) {
        if (!kind.retransmitted)
            continue;
        ap_info_stu record = store.GetDevice(MacOf(device)).value_or(ZeroRecord());
        PlannedSend send;
        send.target = RowOf(record, false).target;
        if (kind.message == kMsgSetIp) {
            // Out of the fleet's range, inside its subnet.
            send.new_ip = pair.DeviceIp(240);
            const Ipv4Bytes moved = IpTextToBytes(send.new_ip);
            std::copy(moved.begin(), moved.end(), record.ip);
            record.ip_apply = 1;
        }
        const auto slice = SlicePayload(kind.message, record);
        send.request = {
            kind.message,
            slice ? *slice : std::vector<uint8_t>(PayloadSizeFor(kind.message, record.ap_type))};
        plan.push_back(std::move(send));
        ++device;
    }
    return plan;
}

TEST_P(WireFaults, EveryDeviceIsStoredAndEveryRequestAnsweredOnce) {
    const WireFault& fault = GetParam();
    std::vector<std::string> arguments{"--count", std::to_string(kFleet), "--models", "1,14,272,3",
                                       "--reboot-silence-ms", "300", "--seed", "7",
                                       // The bridge request names no access point of the
                                       // fleet: the device accepts it all the same.
                                       "--result", "7=0"};
    arguments.insert(arguments.end(), fault.switches.begin(), fault.switches.end());
    FleetRun run(pair_, arguments, kTries, kIntervalMs, fault.name);
    ASSERT_TRUE(run.started());

    const auto search_started = std::chrono::steady_clock::now();
    EXPECT_TRUE(run.SearchUntilStored(kFleet)) << run.StoredRows() << " of " << kFleet;
    std::printf("[ %s ] %d devices stored in %lld ms\n", fault.name, run.StoredRows(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - search_started)
                                           .count()));

    // One row and one online entry per device, whatever arrived twice.
    const auto macs = run.database().GetAllMac().value_or(std::vector<std::string>{});
    const std::set<std::string> distinct(macs.begin(), macs.end());
    EXPECT_EQ(macs.size(), distinct.size());
    std::set<std::string> fleet;
    for (int k = 0; k < kFleet; ++k)
        fleet.insert(MacOf(k));
    EXPECT_EQ(distinct, fleet);
    std::set<std::string> online;
    for (const OnlineEntry& entry : run.engine().OnlineEntries())
        EXPECT_TRUE(online.insert(entry.mac).second) << entry.mac << " twice in the table";

    // Every repeated request is answered in the end.
    const auto plan = EveryRepeatedRequest(run.database(), pair_);
    ASSERT_GE(plan.size(), 12u);
    const auto results = SendPlanAndWait(std::stop_token{}, run.engine(), plan,
                                         AnswerWaitLimit(kTries, kIntervalMs));
    for (const SendResult& result : results) {
        EXPECT_EQ(result.outcome, SendOutcome::kAcknowledged)
            << "request " << result.message << " to " << TargetMac(result.target);
    }
    // Late copies of the answers are in.
    std::this_thread::sleep_for(300ms);

    // The moved device lives at its new address; each answer changed its status once.
    for (std::size_t k = 0; k < plan.size(); ++k) {
        const std::string mac = TargetMac(plan[k].target);
        const uint16_t message = plan[k].request.message;
        if (message == kMsgSetIp) {
            bool moved = false;
            for (const OnlineEntry& entry : run.engine().OnlineEntries())
                moved = moved || (entry.mac == mac && entry.address == plan[k].new_ip);
            EXPECT_TRUE(moved) << mac;
        }
        std::vector<uint32_t> expected;
        if (message == kMsgBridge)
            expected = {kStatusBridgeSucceeded};
        else if (message == kMsgSetVlan)
            expected = {kStatusRestarting};
        else if (message == kMsgReboot && !fault.answers_may_repeat)
            expected = {kStatusRestarting};
        else if (message == kMsgRestore && !fault.answers_may_repeat)
            expected = {kStatusResetting};
        else
            continue;
        EXPECT_EQ(run.store().ChangesOf(mac), expected) << "request " << message << " to " << mac;
    }
    EXPECT_EQ(run.StoredRows(), kFleet);
}

INSTANTIATE_TEST_SUITE_P(Simulated, WireFaults,
                         ::testing::Values(WireFault{"loss10", {"--loss", "0.1"}, true},
                                           WireFault{"loss20", {"--loss", "0.2"}, true},
                                           WireFault{"duplicates", {"--duplicate", "0.5"}, false},
                                           WireFault{"reordered", {"--reorder", "0.3"}, false}),
                         [](const ::testing::TestParamInfo<WireFault>& info) {
                             return std::string(info.param.name);
                         });

// A flood of malformed datagrams on 9785, 9787 and 9788 from the simulator, as fast as it can
// send them between its answers, while 1,000 devices answer and report.
TEST(MalformedFlood, ThousandDevicesAreStoredAndTheQueuesStayBounded) {
    const auto pair = test::NetPair::FromEnvironment();
    if (!pair)
        GTEST_SKIP() << "not inside a namespace pair: run through tests/net/netns_pair.sh";
    constexpr int kDevices = 1000;
    FleetRun run(*pair, {"--count", std::to_string(kDevices), "--flood"}, 3, 2000, "flood");
    ASSERT_TRUE(run.started());

    EXPECT_TRUE(run.SearchUntilStored(kDevices)) << run.StoredRows() << " of " << kDevices;
    // A little more flood after the last device, for the queues to show what they hold.
    std::this_thread::sleep_for(1s);

    std::printf("[ flood ] %d of %d devices stored; peak resident memory %ld KiB\n",
                run.StoredRows(), kDevices, PeakResidentKib());
    for (const ReceiverStats& port : run.engine().ReceiveStats()) {
        std::printf(
            "[ flood ] port %u: %llu received, %llu queued for the handlers, queue now "
            "%zu, at most %zu of %zu\n",
            port.port, static_cast<unsigned long long>(port.received),
            static_cast<unsigned long long>(port.accepted), port.queued, port.peak_queued,
            port.queue_capacity);
        EXPECT_GT(port.received, port.accepted) << "the flood reached port " << port.port;
        EXPECT_LE(port.peak_queued, port.queue_capacity + UdpSocket::kReceiveBatch);
    }
    EXPECT_EQ(run.StoredRows(), kDevices);
}

}  // namespace
}  // namespace brelvo::core
