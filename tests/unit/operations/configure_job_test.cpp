// The configuration dialog's Save as a job of both faces: the save plan as requests to the one
// device, the wait it asks for, and sending them with the new address told first.
#include "core/operations/configure_job.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "scripted_engine.h"

namespace brelvo::core {
namespace {

// A model 14 device at 10.0.0.2. Every planned send goes to this address, including the one that
// moves the device elsewhere.
const device_target kTarget = MakeTarget("10.0.0.2", "00:90:4c:77:00:02", 14);

IpTabOutput NewAddress() {
    IpTabOutput ip;
    ip.addressing_changed = true;
    ip.addressing.ip_mode = 1;
    const uint8_t address[4] = {10, 0, 0, 9};
    std::memcpy(ip.addressing.ip, address, 4);
    ip.addressing.apply = 1;
    return ip;
}

// VLAN enabled with id 20 and id 21 for the wireless side. changed marks the tab for saving.
VlanTabOutput NewVlan() {
    VlanTabOutput vlan;
    vlan.changed = true;
    vlan.vlan.vlan_en = 1;
    vlan.vlan.vlan_id = 20;
    vlan.vlan.vlan_id_wlan = 21;
    return vlan;
}

// Collectors that give fixed outputs and count how often each was consulted.
struct CountingCollectors {
    SaveInputs outputs;
    std::optional<RuleFailure> ip_failure;
    std::vector<std::string> consulted;

    // Each lambda records its tab's name before answering, so consulted shows how far collection
    // got. Setting ip_failure turns the IP tab's answer into a refusal.
    SaveCollectors Get() {
        return {
            [this]() -> Collected<WirelessTabOutput> {
                consulted.push_back("wireless");
                return outputs.wireless;
            },
            [this]() -> Collected<IpTabOutput> {
                consulted.push_back("ip");
                if (ip_failure)
                    return *ip_failure;
                return outputs.ip;
            },
            [this]() -> Collected<VlanTabOutput> {
                consulted.push_back("vlan");
                return outputs.vlan;
            },
            [this]() -> Collected<RebootScheduleOutput> {
                consulted.push_back("reboot");
                return outputs.reboot;
            },
        };
    }
};

TEST(ConfigureJob, AddressingAndVlanGoToTheCurrentAddressVlanFirstWithTheNewAddressOnTheLast) {
    SaveInputs inputs;
    inputs.ip = NewAddress();
    inputs.vlan = NewVlan();
    // PlanSave gets the model, 14, and PlanConfigure then binds each request to the target.
    const ConfigureJob job = PlanConfigure(kTarget, PlanSave(14, inputs));

    ASSERT_EQ(job.sends.size(), 2u);
    EXPECT_EQ(job.sends[0].request.message, kMsgSetVlan);
    EXPECT_EQ(job.sends[1].request.message, kMsgSetIp);
    for (const PlannedSend& send : job.sends) {
        EXPECT_EQ(TargetIp(send.target), "10.0.0.2");
        EXPECT_EQ(TargetMac(send.target), "00:90:4c:77:00:02");
        EXPECT_EQ(send.pause_before, std::chrono::milliseconds(0));
    }
    // Only the addressing send carries new_ip. An empty new_ip means that send leaves the address
    // as it is.
    EXPECT_EQ(job.sends[0].new_ip, "");
    EXPECT_EQ(job.sends[1].new_ip, "10.0.0.9");
    // The swapped apply flags: the VLAN request carries the go-ahead (bytes 8 and 9), the
    // addressing request none (its last byte).
    EXPECT_EQ(job.sends[0].request.payload[8], 1);
    EXPECT_EQ(job.sends[0].request.payload[9], 0);
    EXPECT_EQ(job.sends[1].request.payload.back(), 0);
    // The addressing change is what brings the wait, compared field by field with
    // WaitPopupSettings{60, false, 3}.
    EXPECT_EQ(job.wait, (WaitPopupSettings{60, false, 3}));
}

TEST(ConfigureJob, NothingChangedPlansNoRequestAndNoWait) {
    // Default SaveInputs mark no tab as changed, so there are no sends and no wait.
    const ConfigureJob job = PlanConfigure(kTarget, PlanSave(14, SaveInputs{}));
    EXPECT_TRUE(job.sends.empty());
    EXPECT_FALSE(job.wait.has_value());
}

TEST(ConfigureJob, AFailedTabEndsTheSaveBeforeTheTabsAfterItAndPlansNothing) {
    CountingCollectors tabs;
    tabs.outputs.ip = NewAddress();
    tabs.ip_failure = RuleFailure{"The ip address is invalid!", BoxKind::kPlain, InputField::kNone,
                                  InputField::kAddress};
    const auto job = CollectAndPlanConfigure(kTarget, tabs.Get());
    ASSERT_FALSE(job.ok());
    EXPECT_EQ(job.failure().message, "The ip address is invalid!");
    // vlan and reboot are never consulted: collection stops at the first tab that refuses.
    EXPECT_EQ(tabs.consulted, (std::vector<std::string>{"wireless", "ip"}));
}

TEST(ConfigureJob, TheModelOfTheTargetChoosesTheLongerWirelessPayload) {
    // Only the target's model differs between the two runs. Model 14 gets a 342-byte wireless
    // payload, and model 1 gets 328 bytes.
    for (const auto& [model, size] : {std::pair{14, 342u}, std::pair{1, 328u}}) {
        CountingCollectors tabs;
        tabs.outputs.wireless.changed = true;
        const device_target target = MakeTarget("10.0.0.2", "00:90:4c:77:00:02", model);
        const auto job = CollectAndPlanConfigure(target, tabs.Get());
        ASSERT_TRUE(job.ok());
        EXPECT_EQ(tabs.consulted, (std::vector<std::string>{"wireless", "ip", "vlan", "reboot"}));
        ASSERT_EQ(job.output().sends.size(), 1u);
        EXPECT_EQ(job.output().sends[0].request.message, kMsgSetWireless);
        EXPECT_EQ(job.output().sends[0].request.payload.size(), size) << model;
        EXPECT_FALSE(job.output().wait.has_value());
    }
}

TEST(ConfigureJob, RunningItTellsTheEngineTheNewAddressJustBeforeTheAddressingRequest) {
    SaveInputs inputs;
    inputs.ip = NewAddress();
    inputs.ip.name_changed = true;
    WriteTextField(inputs.ip.name.ap_name, inputs.ip.name.ap_name_len, "mast");
    inputs.vlan = NewVlan();
    const ConfigureJob job = PlanConfigure(kTarget, PlanSave(14, inputs));

    test::ScriptedEngine engine;
    const auto results = RunConfigure({}, engine, job);
    EXPECT_EQ(engine.Calls(), (std::vector<std::string>{
                                  "send 10.0.0.2 8 00:90:4c:77:00:02 33 repeated",
                                  "send 10.0.0.2 13 00:90:4c:77:00:02 24 repeated",
                                  "note 00:90:4c:77:00:02 10.0.0.2 10.0.0.9",
                                  "send 10.0.0.2 3 00:90:4c:77:00:02 22 repeated",
                              }));
    // RunConfigure gives one result per send, and each comes back unsettled here.
    ASSERT_EQ(results.size(), 3u);
    for (const SendResult& result : results)
        EXPECT_EQ(result.outcome, SendOutcome::kUnsettled);
}

}  // namespace
}  // namespace brelvo::core
