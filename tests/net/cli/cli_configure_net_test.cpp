// brelvo-cli configure against the device simulator, inside the namespace pair of this run: the
// bytes each request carries to the device (its reported slice with only the edited fields
// changed), the device's next report, profiles, the dry run and what is refused before sending.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "core/engine/device_comm.h"
#include "core/protocol/request_blocks.h"
#include "core/store/sql_management.h"
#include "devsim_process.h"
#include "test_bytes.h"

namespace brelvo::test {
namespace {

using namespace std::chrono_literals;
using Payloads = std::vector<std::vector<uint8_t>>;

// Drives brelvo-cli's configure command against a three-device simulator and checks, byte for
// byte, what reached each device. The fixture starts the simulator before each test, and Cli
// prepends a short retransmission interval. Reported reads a device's record through an engine and
// store of the test's own. The tests build each expected payload by editing that record and taking
// its slices. PayloadsTo and AnyConfigurationRequest read the simulator's log of received
// datagrams, while Listing reads the device back through the tool's own discover output, so an
// edit is checked both as sent and as later reported. WriteProfile puts a JSON profile in a
// temporary file for --profile.
std::string MacOf(int k) {
    char text[18];
    // %02x writes k as two lowercase hex digits, so MacOf(2) is 00:90:4c:77:00:02 and MacOf(10)
    // ends in 0a; the 17 characters and the terminator fill the 18-byte buffer exactly.
    std::snprintf(text, sizeof text, "00:90:4c:77:00:%02x", k);
    return text;
}

// Device 0: model 1 access point (2.4 GHz); 1: model 14 station; 2: model 272 access point
// (5 GHz, DFS, the longer wireless and VLAN requests). A restart is short here.
const std::vector<std::string> kFleet{"--count", "3", "--models", "1,14,272", "--reboot-silence-ms",
                                      "400"};

// Each test gets a new simulator running kFleet. pair_ supplies the device addresses that the
// expected output lines are built from.
class CliConfigureNet : public ::testing::Test {
protected:
    void SetUp() override {
        const auto pair = NetPair::FromEnvironment();
        // GTEST_SKIP returns from SetUp, and the test body does not run.
        if (!pair)
            GTEST_SKIP() << "not inside a namespace pair: run through tests/net/netns_pair.sh";
        pair_ = *pair;
        fleet_ = std::make_unique<DevsimProcess>(pair_, kFleet);
        // A fatal failure in SetUp stops the test before its body, so no test runs against a
        // simulator that did not start.
        ASSERT_TRUE(fleet_->ready()) << "the simulator did not start";
    }

    static CliRun Cli(std::vector<std::string> arguments) {
        // The interval goes before the sub-command, ahead of every argument the test gives; 300
        // keeps the repeats of an unanswered request short.
        arguments.insert(arguments.begin(), {"--retransmission-interval", "300"});
        return RunCli(arguments);
    }

    // The device's record as it reports it, read through an engine of the test's own.
    core::ap_info_stu Reported(int k) const {
        // The name depends only on the process id, so every call in one run opens the same store
        // file.
        const auto file = std::filesystem::temp_directory_path() /
                          ("brelvo-cli-configure-" + std::to_string(::getpid()) + ".db");
        core::CSqlManagement store(file);
        core::CDeviceComm engine(store);
        // EXPECT rather than ASSERT: a failed start or wait is recorded as a failure, and the
        // function still returns a record.
        EXPECT_TRUE(engine.Start(3, 300));
        engine.SearchDevices();
        EXPECT_TRUE(
            DevsimProcess::WaitUntil([&] { return store.GetDeviceStatus(MacOf(k)) != 0; }, 5s));
        // A device the store does not hold comes back as the zero record, which the caller's
        // checks then fail on.
        return store.GetDevice(MacOf(k)).value_or(core::ZeroRecord());
    }

    // Payloads of one request number that reached one device, a repeat right after its
    // original counted once.
    Payloads PayloadsTo(const std::string& mac, int message) const {
        Payloads payloads;
        for (const auto& datagram : fleet_->Received(message)) {
            // Only a payload equal to the last one kept is dropped: received A, A, B gives {A, B},
            // while A, B, A keeps all three.
            if (datagram.mac == mac && (payloads.empty() || payloads.back() != datagram.payload))
                payloads.push_back(datagram.payload);
        }
        return payloads;
    }

    bool AnyConfigurationRequest() const {
        for (const auto& datagram : fleet_->Received()) {
            const int m = datagram.message;
            // The dry run and the acknowledgements print 3, 4, 8 and 13 as the addressing,
            // wireless, name and VLAN requests; 5 is counted as well.
            if (m == 3 || m == 4 || m == 5 || m == 8 || m == 13)
                return true;
        }
        return false;
    }

    nlohmann::json Listing(int k) const {
        // Each listing is a new tool process with a one-second search, so it shows what the device
        // reports at that moment.
        const CliRun run = Cli({"discover", "--seconds", "1", "--format", "json"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        // Output that is not JSON makes parse throw, and the test fails on the exception.
        for (const auto& device : nlohmann::json::parse(run.out)) {
            if (device["mac"] == MacOf(k))
                return device;
        }
        // A missing device is a non-fatal failure and returns an empty object, which callers can
        // check with empty().
        ADD_FAILURE() << "device " << k << " not listed: " << run.out;
        return {};
    }

    std::filesystem::path WriteProfile(const nlohmann::json& profile) const {
        // The path depends only on the process id, so each call overwrites the last profile, and a
        // profile must be used before the next one is written.
        const auto path = std::filesystem::temp_directory_path() /
                          ("brelvo-profile-" + std::to_string(::getpid()) + ".json");
        // The temporary stream is flushed and closed at the end of this statement, before the tool
        // is started to read the file.
        std::ofstream(path) << profile.dump(2);
        return path;
    }

    NetPair pair_;
    std::unique_ptr<DevsimProcess> fleet_;
};

TEST_F(CliConfigureNet, NameSsidChannelAndVlanReachTheDeviceAsItsReportWithOnlyThoseChanged) {
    const core::ap_info_stu before = Reported(2);
    // Guards the layout that the expected bytes below assume: device 2 must be model 272.
    ASSERT_EQ(before.ap_type, 272);
    const CliRun run = Cli({"configure", "--mac", MacOf(2), "ap_name=Hilltop", "ssid=relay-5",
                            "channel=149", "vlan_en=1", "vlan_id=20"});
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    // Every output line starts with the MAC, two blanks, the device's address and two blanks.
    const std::string device = MacOf(2) + "  " + pair_.DeviceIp(2) + "  ";
    // One line per request, in the order name, wireless settings, VLAN. No addressing line appears
    // because no addressing field was given.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  device + "acknowledged (request 8, name)",
                                  device + "acknowledged (request 4, wireless settings)",
                                  device + "acknowledged (request 13, VLAN)",
                              }));

    // The name block: "Hilltop", zero-filled to 32 bytes, and its length.
    EXPECT_EQ(
        PayloadsTo(MacOf(2), 8),
        Payloads{Hex("48696c6c746f70 00000000000000000000000000000000000000000000000000 07")});

    // The expected wireless payload is the reported record with only channel and SSID changed, so
    // any other field the tool altered shows up as a byte difference.
    core::ap_info_stu edited = before;
    edited.channel = 149;
    // Sets both the SSID text and its length field, as the device's record holds them.
    core::WriteTextField(edited.ssid, edited.ssid_len, "relay-5");
    std::vector<uint8_t> wireless = BytesOfObject(core::SliceOf<core::radio_block>(edited));
    // Model 272 adds the 14 bytes after the radio settings: DFS off, nothing else.
    wireless.resize(wireless.size() + 14, 0);
    EXPECT_EQ(PayloadsTo(MacOf(2), 4), Payloads{wireless});

    // edited still carries the wireless changes; the VLAN slice is taken on top of them.
    edited.vlan_en = 1;
    edited.vlan_id = 20;
    std::vector<uint8_t> vlan = BytesOfObject(core::SliceOf<core::vlan_block>(edited));
    const std::vector<uint8_t> tail = BytesOfObject(core::SliceOf<core::feature_block>(edited));
    // The VLAN request is the VLAN slice followed by the first 10 bytes of the feature slice.
    vlan.insert(vlan.end(), tail.begin(), tail.begin() + 10);
    // resize cuts a longer vector to 24 bytes or pads a shorter one with zeros.
    vlan.resize(24, 0);
    EXPECT_EQ(PayloadsTo(MacOf(2), 13), Payloads{vlan});
    // Nothing in the addressing block changed, so request 3 never went out.
    EXPECT_TRUE(PayloadsTo(MacOf(2), 3).empty());

    // The device restarted for its VLAN and reports the new values.
    std::this_thread::sleep_for(600ms);
    const auto listed = Listing(2);
    EXPECT_EQ(listed["ap_name"], "Hilltop");
    EXPECT_EQ(listed["ssid"], "relay-5");
    EXPECT_EQ(listed["channel"], 149);
    EXPECT_EQ(listed["vlan_en"], 1);
    EXPECT_EQ(listed["vlan_id"], 20);
    EXPECT_LT(listed["up_time"].get<int>(), 60);
}

TEST_F(CliConfigureNet, ADevicesListingEditedIsAProfileThatSendsOnlyTheEdit) {
    // The listing itself serves as the profile: every field equals the device's report, and it
    // carries device 0's mac.
    nlohmann::json profile = Listing(0);
    ASSERT_FALSE(profile.empty());
    profile["ssid"] = "edited-link";
    const auto path = WriteProfile(profile);
    const CliRun run = Cli({"configure", "--mac", MacOf(0), "--profile", path.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    EXPECT_EQ(Lines(run.out),
              std::vector<std::string>{MacOf(0) + "  " + pair_.DeviceIp(0) +
                                       "  acknowledged (request 4, wireless settings)"});
    // One request 4, because the profile's other fields equal the report and produce no request.
    EXPECT_EQ(PayloadsTo(MacOf(0), 4).size(), 1u);
    // ap_name was left as listed, so no name request went out.
    EXPECT_TRUE(PayloadsTo(MacOf(0), 8).empty());
    // A fresh listing shows that the device now reports the edited SSID.
    EXPECT_EQ(Listing(0)["ssid"], "edited-link");

    // The same file for another device names the device it was taken from.
    const CliRun other = Cli({"configure", "--mac", MacOf(2), "--profile", path.string()});
    // Exit 2 is a refusal before anything is sent.
    EXPECT_EQ(other.exit_code, 2);
    EXPECT_EQ(other.err, "brelvo-cli: --profile: mac: the profile is of " + MacOf(0) + "\n");
}

TEST_F(CliConfigureNet, AProfileForSeveralDevicesGoesToEachAndMayNotHoldAnAddress) {
    // With no mac in the profile it may go to several devices. Security mode and key go with the
    // SSID in the single wireless request per device.
    const auto path =
        WriteProfile({{"ssid", "fleet"}, {"secure_mode", 2}, {"wpapsk_key_value", "fleet-key-1"}});
    const CliRun run =
        Cli({"configure", "--macs", MacOf(0) + "," + MacOf(2), "--profile", path.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], MacOf(0) + "  " + pair_.DeviceIp(0) +
                            "  acknowledged (request 4, wireless settings)");
    EXPECT_EQ(lines[1], MacOf(2) + "  " + pair_.DeviceIp(2) +
                            "  acknowledged (request 4, wireless settings)");
    // 328 bytes for model 1, 342 for model 272.
    ASSERT_EQ(PayloadsTo(MacOf(0), 4).size(), 1u);
    // 342 − 328 = 14, the same 14 bytes that model 272 adds after the radio settings in the first
    // test.
    EXPECT_EQ(PayloadsTo(MacOf(0), 4)[0].size(), 328u);
    ASSERT_EQ(PayloadsTo(MacOf(2), 4).size(), 1u);
    EXPECT_EQ(PayloadsTo(MacOf(2), 4)[0].size(), 342u);

    // This overwrites the first profile file, which the run above has already read.
    const auto shared = WriteProfile({{"ssid", "fleet"}, {"ip_gateway", "192.168.77.1"}});
    const CliRun refused =
        Cli({"configure", "--macs", MacOf(0) + "," + MacOf(2), "--profile", shared.string()});
    EXPECT_EQ(refused.exit_code, 2);
    // The refusal names the field. An address such as the gateway belongs to one device and may
    // not go to several.
    EXPECT_EQ(refused.err, "brelvo-cli: ip_gateway: an address of one device, not for several\n");
}

TEST_F(CliConfigureNet, DryRunPrintsTheRequestsWithTheirBytesAndSendsNothing) {
    const CliRun run =
        Cli({"configure", "--dry-run", "--mac", MacOf(0), "ap_name=Silo", "ip=192.168.77.40"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string device = MacOf(0) + "  " + pair_.DeviceIp(0) + "  ";
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  device + "request 8, name  33 bytes  53696c6f" + std::string(56, '0') + "04",
                  device + "request 3, addressing to 192.168.77.40  22 bytes  01c0a84d28ffffff00"
                           "c0a84d01c0a84d010000000001",
                  device + "the window waits 15 s and searches 3 times",
              }));
    // The dry run sent none of the configuration requests.
    EXPECT_FALSE(AnyConfigurationRequest());

    // A value equal to the device's report changes nothing, so the dry run says so instead of
    // listing a request.
    const CliRun unchanged = Cli({"configure", "--dry-run", "--mac", MacOf(0), "tx_power=20"});
    EXPECT_EQ(unchanged.out, device + "nothing changed; nothing would be sent\n");
}

TEST_F(CliConfigureNet, WhatTheDialogWouldRefuseExitsTwoAndSendsNothing) {
    // err holds the message without the "brelvo-cli: " prefix, which the loop adds.
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // The ssid case aimed at device 1 is refused because that device is the model 14 station.
    const Case cases[] = {
        {{"--mac", MacOf(0), "ssid="}, "The ssid can not be empty!"},
        {{"--mac", MacOf(0), "tx_power=99"}, "Power value range:1-27"},
        {{"--mac", MacOf(0), "wl_dfs=1"}, "wl_dfs: the model has no DFS switch"},
        {{"--mac", MacOf(1), "ssid=other"},
         "ssid: the wireless settings are locked while the device is a station or a repeater"},
        {{"--mac", MacOf(0), "colour=red"}, "colour: unknown field"},
        {{"--mac", MacOf(0), "tdmaEn=1"}, "tdmaEn: not a setting of the configuration dialog"},
        {{"--mac", MacOf(0), "ssid"}, "not FIELD=VALUE: ssid"},
        {{"--mac", MacOf(0)}, "nothing to configure: give FIELD=VALUE or --profile"},
    };
    // Each case is a separate tool run with "configure" prepended and, through Cli, the
    // retransmission interval before that.
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"configure"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.exit_code, 2) << c.err;
        EXPECT_EQ(run.err, "brelvo-cli: " + c.err + "\n");
    }
    // Checked once after all eight runs: a request from any one of them would be in the
    // simulator's log.
    EXPECT_FALSE(AnyConfigurationRequest());
}

}  // namespace
}  // namespace brelvo::test
