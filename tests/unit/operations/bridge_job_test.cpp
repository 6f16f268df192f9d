// The bridge job: the wizard's pages without a window (the security the survey entry calls for,
// the key, the addressing, each rule's refusal), the payload written out from the request's
// layout, and how the device's answer ends the job.
#include "core/operations/bridge_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "operations/scripted_engine.h"
#include "test_bytes.h"

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;
using test::Ascii;
using test::Hex;

// With one hour as the backstop, only the scripted answer, 5 ms after the send, can end RunBridge
// in these tests.
constexpr auto kNoBackstop = std::chrono::hours(1);

// A station at 192.168.77.3/24 (gateway and first DNS server .1), in the US, on 2.4 GHz.
ap_info_stu Station(uint16_t model) {
    // Starts from ZeroRecord, so every field not set below is zero. The model argument is what the
    // refusal cases vary: models 1, 4 and 14.
    ap_info_stu record = ZeroRecord();
    SetRecordMac(record, "00:90:4c:77:00:01");
    record.ap_type = model;
    record.work_mode = kModeStation;
    record.ip_mode = 1;
    const Ipv4Bytes ip{192, 168, 77, 3};
    const Ipv4Bytes mask{255, 255, 255, 0};
    const Ipv4Bytes gateway{192, 168, 77, 1};
    std::copy(ip.begin(), ip.end(), record.ip);
    std::copy(mask.begin(), mask.end(), record.ip_mask);
    std::copy(gateway.begin(), gateway.end(), record.ip_gateway);
    std::copy(gateway.begin(), gateway.end(), record.ip_dns1);
    record.country_code = 1;
    record.network_mode = 2;
    record.bandwidth = 1;
    record.channel = 6;
    return record;
}

// An access point on channel 3 with the survey's security code.
config_otherwl_basic AccessPoint(uint8_t survey_code, const char* ssid = "sim-link-0") {
    // Every entry gets the MAC 02:90:4c:77:00:00 and channel 3. In the payload these show up as
    // bytes 02 90 4C 77 00 00 at offset 1 and 03 at offset 7.
    config_otherwl_basic entry{};
    const MacBytes mac = MacTextToBytes("02:90:4c:77:00:00");
    std::copy(mac.begin(), mac.end(), entry.mac);
    entry.signal = -40;
    entry.channel = 3;
    entry.secure_mode = survey_code;
    WriteTextField(entry.ssid, entry.ssid_len, ssid);
    return entry;
}

// A zeroed payload of the bridge request's 328 bytes with the given pieces at their offsets.
std::vector<uint8_t> Payload(
    std::initializer_list<std::pair<std::size_t, std::vector<uint8_t>>> pieces) {
    // Each piece must end within the 328 bytes. Pieces are copied in list order, so a later piece
    // overwrites any bytes it shares with an earlier one.
    std::vector<uint8_t> bytes(328, 0);
    for (const auto& [offset, piece] : pieces)
        std::copy(piece.begin(), piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

// Addresses held by stored devices. Choosing .2 is refused as in use, yet the station keeps its
// own .3 when no address is chosen.
const std::vector<std::string> kStoredIps{"192.168.77.2", "192.168.77.3"};

TEST(BridgeJob, AWpa2AccessPointGetsItsSsidChannelCipherAndTheKeyWithTheNewAddress) {
    BridgeChoices choices;
    choices.key = u"secret-0";
    choices.address = u"192.168.77.40";
    const auto planned = PrepareBridge(Station(1), AccessPoint(5), choices, kStoredIps);
    ASSERT_TRUE(planned.ok()) << planned.failure().message;
    const PlannedSend& bridge = planned.output();
    EXPECT_EQ(TargetMac(bridge.target), "00:90:4c:77:00:01");
    EXPECT_EQ(TargetIp(bridge.target), "192.168.77.3");
    // Message 7 is the number the scripted engine later logs for the bridge send.
    EXPECT_EQ(bridge.request.message, 7);
    EXPECT_EQ(bridge.request.payload,
              Payload({
                  {0, Hex("02")},                 // work mode: station
                  {1, Hex("02 90 4C 77 00 00")},  // the access point's MAC
                  {7, Hex("03")},                 // its channel
                  {8, Ascii("sim-link-0")},       // its SSID
                  {40, Hex("0A")},                // and the SSID's length
                  {42, Hex("03 01")},             // WPA2-PSK with TKIP (survey code 5)
                  {44, Ascii("secret-0")},        // the pass phrase
                  {108, Hex("08 00000000")},      // its length, key update interval 0
                  {304, Hex("01 C0A84D28 FFFFFF00 C0A84D01 C0A84D01 00000000 00")},
              }));
}

TEST(BridgeJob, AWepAccessPointGetsKeyOneAsHexWhenItIsTenHexDigits) {
    BridgeChoices choices;
    choices.key = u"0123456789";
    // Model 14 with survey code 1, a WEP access point. No address is chosen, so the station's own
    // addressing is written.
    const auto planned = PrepareBridge(Station(14), AccessPoint(1), choices, kStoredIps);
    ASSERT_TRUE(planned.ok()) << planned.failure().message;
    // Key one takes 26 bytes from offset 116: the ten digits, then zero padding. Its length, 10,
    // lands at byte 142.
    std::vector<uint8_t> key = Ascii("0123456789");
    key.resize(26, 0);
    key.push_back(10);
    EXPECT_EQ(planned.output().request.payload,
              Payload({
                  {0, Hex("02")},
                  {1, Hex("02 90 4C 77 00 00")},
                  {7, Hex("03")},
                  {8, Ascii("sim-link-0")},
                  {40, Hex("0A")},
                  {42, Hex("01")},      // WEP
                  {113, Hex("00 00")},  // open, key 1
                  {115, Hex("01")},     // key 1 in hex
                  {116, key},
                  // The device's own addressing, kept.
                  {304, Hex("01 C0A84D03 FFFFFF00 C0A84D01 C0A84D01 00000000 00")},
              }));
}

TEST(BridgeJob, EachRuleOfTheWizardRefusesWithItsMessage) {
    const struct Case {
        uint16_t model;
        uint8_t survey_code;
        const char* ssid;
        std::u16string key;
        std::optional<std::u16string> address;
        std::optional<std::u16string> mask;
        std::optional<std::u16string> gateway;
        std::string message;
    } cases[] = {
        {1,
         5,
         "sim-link-0",
         u"short12",
         {},
         {},
         {},
         "Please enter a key for 8~63 ASCII characters or 8~64 HEX characters!"},
        {1, 0, "", u"", {}, {}, {}, "The ssid can not be empty!"},
        {4,
         0,
         "two words",
         u"",
         {},
         {},
         {},
         "SSID maximum allowed 32 bytes, only support combination of Chinese, lowercase letters, "
         "0-9 numbers"},
        {14,
         1,
         "sim-link-0",
         u"abcdef",
         {},
         {},
         {},
         "WEP key is invalid! Please enter 5 or 13 ASCII characters!"},
        {14, 1, "sim-link-0", u"", {}, {}, {}, "Please enter the WEP key1!"},
        {1,
         0,
         "open-link",
         u"",
         u"192.168.77.2",
         {},
         {},
         "The ip address is already in use, please respecify!"},
        {1, 0, "open-link", u"", u"192.168.77.0", {}, {}, "The ip address is invalid!"},
        {1, 0, "open-link", u"", {}, u"255.0.255.0", {}, "The subnet mask is invalid!"},
        {1,
         0,
         "open-link",
         u"",
         {},
         {},
         u"10.0.0.1",
         "Ip address and gateway address is not in the same subnet!"},
        {1,
         0,
         "open-link",
         u"",
         {},
         {},
         u"192.168.77.3",
         "The ip address and gateway address cannot be the same!"},
    };
    for (const Case& c : cases) {
        // An empty address, mask or gateway leaves the station's own value in place, so each case
        // changes only the input its rule checks.
        const BridgeChoices choices{c.key, c.address, c.mask, c.gateway};
        const auto planned = PrepareBridge(Station(c.model), AccessPoint(c.survey_code, c.ssid),
                                           choices, kStoredIps);
        // Streams the expected message, so a case that wrongly passes is named when the loop
        // stops.
        ASSERT_FALSE(planned.ok()) << c.message;
        EXPECT_EQ(planned.failure().message, c.message);
    }
}

TEST(BridgeJob, TheAnswerEndsTheJobWithItsResultByte) {
    using S = RequestState;
    // Each script ends the request 5 ms after the send. Answered with 0 means acknowledged,
    // answered with 1 means refused with result 1, and giving up leaves result 0.
    const struct {
        test::ScriptedEngine::Script script;
        SendOutcome outcome;
        uint8_t result;
    } cases[] = {
        {{S::kAnswered, 0, 5ms}, SendOutcome::kAcknowledged, 0},
        {{S::kAnswered, 1, 5ms}, SendOutcome::kRefused, 1},
        {{S::kGivenUp, 0, 5ms}, SendOutcome::kGivenUp, 0},
    };
    for (const auto& c : cases) {
        test::ScriptedEngine engine;
        engine.Answer("00:90:4c:77:00:01", kMsgBridge, c.script);
        // Even with zeroed wireless and address blocks, PlanBridge yields the full 328-byte
        // payload, the size the engine logs.
        const PlannedSend bridge = PlanBridge(MakeTarget("192.168.77.3", "00:90:4c:77:00:01", 1),
                                              ZeroBlock<wireless_block>(), ZeroBlock<ip_block>());
        // An empty stop token, so only the script's answer ends the wait.
        const SendResult sent = RunBridge({}, engine, bridge, kNoBackstop);
        EXPECT_EQ(sent.outcome, c.outcome);
        EXPECT_EQ(sent.result, c.result);
        // Exactly one send with retransmit on, whatever the outcome. A refusal or a give-up brings
        // no second send.
        EXPECT_EQ(engine.Calls(),
                  (std::vector<std::string>{"send 192.168.77.3 7 00:90:4c:77:00:01 328 repeated"}));
    }
}

TEST(BridgeJob, TheAccessPointIsFoundByItsMacAmongTheSurveyed) {
    // Both entries carry the same MAC, because AccessPoint always uses it. The lookup must return
    // the first in survey order, the one named first.
    const std::vector<config_otherwl_basic> surveyed{AccessPoint(0, "first"), AccessPoint(5)};
    const auto found = FindSurveyedAp(surveyed, "02:90:4c:77:00:00");
    ASSERT_TRUE(found);
    EXPECT_EQ(ReadTextField(found->ssid, found->ssid_len), "first");
    // A MAC that no surveyed entry carries yields an empty result.
    EXPECT_FALSE(FindSurveyedAp(surveyed, "02:90:4c:77:00:02"));
}

}  // namespace
}  // namespace brelvo::core
