// The reboot and restore job's plan: bridged access points first, the rest after the pause.
#include "core/operations/reset_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/protocol/address_text.h"
#include "fakes/quiet_fakes.h"

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;

// MACs in with_station count as access points with a bridged station. Every other MAC has none.
class BridgedStore : public test::QuietDeviceStore {
public:
    std::vector<std::string> with_station;
    bool HasBridgedStation(std::string_view mac) override {
        for (const auto& m : with_station) {
            if (m == mac)
                return true;
        }
        return false;
    }
};

TEST(ResetJob, AccessPointsWithABridgedStationGoFirstAndTheRestAfterThePause) {
    BridgedStore store;
    store.with_station = {"00:00:00:00:00:02", "00:00:00:00:00:04"};
    const std::vector<device_target> selection{
        MakeTarget("10.0.0.1", "00:00:00:00:00:01", 1),
        MakeTarget("10.0.0.2", "00:00:00:00:00:02", 1),
        MakeTarget("10.0.0.3", "00:00:00:00:00:03", 1),
        MakeTarget("10.0.0.4", "00:00:00:00:00:04", 1),
    };
    const struct {
        ResetKind kind;
        uint16_t message;
    } kinds[] = {{ResetKind::kReboot, 9}, {ResetKind::kRestore, 10}};
    for (const auto& k : kinds) {
        const auto plan = PlanReset(k.kind, selection, store);
        ASSERT_EQ(plan.size(), 4u);
        // The bridged 02 and 04 keep their selection order ahead of the rest, and 01 and 03 keep
        // theirs after them.
        const char* order[] = {"00:00:00:00:00:02", "00:00:00:00:00:04", "00:00:00:00:00:01",
                               "00:00:00:00:00:03"};
        // The 200 ms pause falls only on the first device after the bridged group, 01. Then 03
        // follows at once.
        const std::chrono::milliseconds pauses[] = {0ms, 0ms, 200ms, 0ms};
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(TargetMac(plan[i].target), order[i]);
            EXPECT_EQ(plan[i].pause_before, pauses[i]) << i;
            EXPECT_EQ(plan[i].request, (PlannedRequest{k.message, {}}));
            EXPECT_TRUE(plan[i].new_ip.empty());
        }
    }
}

TEST(ResetJob, WithoutBridgedStationsTheFirstDeviceWaitsThePauseToo) {
    BridgedStore store;
    const std::vector<device_target> selection{MakeTarget("10.0.0.1", "00:00:00:00:00:01", 1)};
    // With no bridged device, the first send of the plan takes the 200 ms pause itself.
    const auto plan = PlanReset(ResetKind::kReboot, selection, store);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].pause_before, 200ms);
}

}  // namespace
}  // namespace brelvo::core
