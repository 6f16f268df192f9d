// brelvo-cli survey and bridge against the device simulator, inside the namespace pair that
// tests/net/netns_pair.sh made for this run: the access points a station hears, the bridge
// request it receives (typed out from the request's layout), the pair the store finds
// afterwards, and the exits of a refusal, a missing access point and a failed rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "core/engine/device_comm.h"
#include "core/operations/fresh_search.h"
#include "core/protocol/address_text.h"
#include "core/store/sql_management.h"
#include "devsim_process.h"
#include "test_bytes.h"

namespace brelvo::test {
namespace {

using namespace std::chrono_literals;

std::string MacOf(int k) {
    char text[18];
    std::snprintf(text, sizeof text, "00:90:4c:77:00:%02x", k);
    return text;
}

// The wireless MAC of device k: what the survey lists and a station names as its peer.
std::string WirelessMacOf(int k) {
    char text[18];
    std::snprintf(text, sizeof text, "02:90:4c:77:00:%02x", k);
    return text;
}

// Access points 0, 2 and 4 (WPA2-PSK with TKIP, WPA-PSK with AES, none), stations between.
const std::vector<std::string> kFleet{"--count",
                                      "6",
                                      "--models",
                                      "1,14",
                                      "--security",
                                      "wpa2-psk/tkip,none,wpa-psk/aes,none,none,none",
                                      "--reboot-silence-ms",
                                      "300"};

// The cells of a table line: runs of two or more blanks separate them.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = line.find_first_not_of(' ');
    while (start != std::string::npos) {
        const std::size_t end = line.find("  ", start);
        cells.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(' ', end);
    }
    return cells;
}

class BridgeCliNet : public ::testing::Test {
protected:
    void SetUp() override {
        const auto pair = NetPair::FromEnvironment();
        if (!pair)
            GTEST_SKIP() << "not inside a namespace pair: run through tests/net/netns_pair.sh";
        pair_ = *pair;
    }

    void StartFleet(std::vector<std::string> arguments) {
        fleet_.reset();
        fleet_ = std::make_unique<DevsimProcess>(pair_, std::move(arguments));
        ASSERT_TRUE(fleet_->ready()) << "the simulator did not start";
    }

    // Short repeats keep a refusal's run short.
    static CliRun Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--retransmission-interval", "300"});
        return RunCli(arguments);
    }

    NetPair pair_;
    std::unique_ptr<DevsimProcess> fleet_;
};

TEST_F(BridgeCliNet, SurveyListsTheOtherAccessPointsStrongestFirstInEveryFormat) {
    std::vector<std::string> fleet = kFleet;
    fleet.insert(fleet.end(), {"--survey-per-packet", "2"});
    StartFleet(fleet);

    const CliRun json = Cli({"survey", "--mac", MacOf(1), "--format", "json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    const auto listed = nlohmann::ordered_json::parse(json.out);
    ASSERT_EQ(listed.size(), 3u) << json.out;
    const struct {
        int device;
        int signal;
        int channel;
        int security;
    } expected[] = {{0, -40, 1, 5}, {2, -42, 3, 2}, {4, -44, 5, 0}};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& entry = listed[k];
        EXPECT_EQ(entry["mac"], WirelessMacOf(expected[k].device));
        EXPECT_EQ(entry["ssid"], "sim-link-" + std::to_string(expected[k].device / 2));
        EXPECT_EQ(entry["signal"], expected[k].signal);
        EXPECT_EQ(entry["channel"], expected[k].channel);
        EXPECT_EQ(entry["secure_mode"], expected[k].security);
    }
    std::vector<std::string> keys;
    for (const auto& item : listed[0].items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mac", "ssid", "signal", "channel", "secure_mode",
                                              "exchannel", "bandwidth"}));
    // One request, answered in two packets.
    std::size_t surveys = 0;
    for (const auto& datagram : fleet_->Received(6))
        surveys += datagram.mac == MacOf(1) ? 1 : 0;
    EXPECT_EQ(surveys, 1u);

    const CliRun table = Cli({"survey", "--mac", MacOf(1)});
    ASSERT_EQ(table.exit_code, 0) << table.err;
    const auto lines = Lines(table.out);
    ASSERT_EQ(lines.size(), 4u) << table.out;
    EXPECT_EQ(Cells(lines[0]),
              (std::vector<std::string>{"Signal", "Network Name", "MAC", "Channel", "Secure"}));
    EXPECT_EQ(Cells(lines[1]), (std::vector<std::string>{"-40 dBm", "sim-link-0", WirelessMacOf(0),
                                                         "1", "WPA2-PSK/TKIP"}));
    EXPECT_EQ(Cells(lines[3]),
              (std::vector<std::string>{"-44 dBm", "sim-link-2", WirelessMacOf(4), "5", "None"}));

    const CliRun csv = Cli({"survey", "--mac", MacOf(1), "--format", "csv"});
    ASSERT_EQ(csv.exit_code, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n", csv.out.find("\r\n") + 2) + 2),
              "Signal,SSID,MAC,Channel,Security\r\n-40,sim-link-0," + WirelessMacOf(0) +
                  ",1,WPA2-PSK/TKIP\r\n");
}

TEST_F(BridgeCliNet, BridgeSendsTheWizardsRequestAndTheStorePairsTheTwoAfterwards) {
    StartFleet(kFleet);
    const CliRun run = Cli({"bridge", "--mac", MacOf(1), "--ap-mac", WirelessMacOf(0), "--key",
                            "secret-0", "--ip", "192.168.77.40"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, MacOf(1) + "  192.168.77.3  acknowledged (bridged to " + WirelessMacOf(0) +
                           " \"sim-link-0\")\n");

    // The 328 bytes the station received: the link to "sim-link-0" on channel 1 with WPA2-PSK,
    // TKIP and the key, then its new address with its own mask, gateway and DNS servers, then
    // two bytes left 0.
    std::vector<uint8_t> expected(328, 0);
    auto put = [&expected](std::size_t offset, const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, Hex("02 02904C770000 01"));
    put(8, Ascii("sim-link-0"));
    put(40, Hex("0A 00 03 01"));
    put(44, Ascii("secret-0"));
    put(108, Hex("08 00000000"));
    put(304, Hex("01 C0A84D28 FFFFFF00 C0A84D01 C0A84D01 00000000 00"));
    const auto bridges = fleet_->Received(7);
    ASSERT_FALSE(bridges.empty());
    EXPECT_EQ(bridges.front().mac, MacOf(1));
    EXPECT_EQ(bridges.front().payload, expected);

    // A later run finds the station back from its restart at its new address, joined to the
    // access point, and each of the two names the other as its peer.
    const auto file = std::filesystem::temp_directory_path() /
                      ("brelvo-bridge-pair-" + std::to_string(::getpid()) + ".db");
    core::CSqlManagement store(file);
    core::CDeviceComm engine(store);
    ASSERT_TRUE(engine.Start(3, 300));
    ASSERT_TRUE(core::SearchUntil({}, engine, 10s, [&] {
        const auto station = store.GetDevice(MacOf(1));
        return store.GetDeviceStatus(MacOf(0)) != 0 && station &&
               core::IpBytesToText(station->ip) == "192.168.77.40";
    }));
    const auto station = *store.GetDevice(MacOf(1));
    EXPECT_EQ(station.work_mode, 2);
    EXPECT_EQ(core::ReadTextField(station.ssid, station.ssid_len), "sim-link-0");
    EXPECT_EQ(store.FindBridgePeer(MacOf(1)), MacOf(0));
    EXPECT_EQ(store.FindBridgePeer(MacOf(0)), MacOf(1));
    EXPECT_TRUE(store.HasBridgedStation(MacOf(0)));
    EXPECT_FALSE(store.HasBridgedStation(MacOf(2)));
}

TEST_F(BridgeCliNet, AWrongKeyIsRefusedWithTheDevicesResultByte) {
    StartFleet(kFleet);
    const CliRun run =
        Cli({"bridge", "--mac", MacOf(3), "--ap-mac", WirelessMacOf(2), "--key", "not-the-key"});
    EXPECT_EQ(run.exit_code, 5) << run.err;
    EXPECT_EQ(run.out, MacOf(3) + "  192.168.77.5  refused (answered with result 1)\n");
}

TEST_F(BridgeCliNet, AnAccessPointTheSurveyDoesNotListGivesExitThreeAndNothingIsSent) {
    StartFleet(kFleet);
    const CliRun run = Cli({"bridge", "--mac", MacOf(1), "--ap-mac", WirelessMacOf(9)});
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.err, "brelvo-cli: " + MacOf(1) + " does not hear " + WirelessMacOf(9) +
                           " (its survey lists 3); nothing sent\n");
    EXPECT_TRUE(fleet_->Received(7).empty());
}

TEST_F(BridgeCliNet, AFailedRuleOfTheWizardGivesExitTwoAndNothingIsSent) {
    StartFleet(kFleet);
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--mac", MacOf(1), "--ap-mac", WirelessMacOf(0), "--key", "short"},
         "Please enter a key for 8~63 ASCII characters or 8~64 HEX characters!"},
        {{"--mac", MacOf(1), "--ap-mac", WirelessMacOf(4), "--ip", "192.168.77.2"},
         "The ip address is already in use, please respecify!"},
        {{"--mac", MacOf(1), "--ap-mac", WirelessMacOf(4), "--gateway", "10.0.0.1"},
         "Ip address and gateway address is not in the same subnet!"},
        // An access point: its mode switch is at the access point position.
        {{"--mac", MacOf(2), "--ap-mac", WirelessMacOf(0)},
         "The Mode Switch is at AP position, please switch it to Off position to modify to other "
         "operating mode."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"bridge"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.exit_code, 2) << c.message;
        EXPECT_EQ(run.err, "brelvo-cli: " + c.message + "\n");
    }
    // An address part above 255 never reaches the rules.
    const CliRun bad =
        Cli({"bridge", "--mac", MacOf(1), "--ap-mac", WirelessMacOf(4), "--ip", "192.168.77.300"});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_TRUE(fleet_->Received(7).empty());
    for (const auto& datagram : fleet_->Received(6))
        EXPECT_NE(datagram.mac, MacOf(2)) << "an access point was surveyed";
}

}  // namespace
}  // namespace brelvo::test
