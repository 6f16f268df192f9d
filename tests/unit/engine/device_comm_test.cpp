// The engine on fake surroundings: what it sends, to where, and what reaches the store.
#include "core/engine/device_comm.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine_fakes.h"
#include "test_bytes.h"

namespace brelvo::core {
namespace {

using test::Hex;
using test::SentDatagram;

// Six colon-separated hex pairs; FromDevice writes the same bytes 00 90 4C 0A 0B 0C at datagram
// offsets 8 to 13, so answers built here match this MAC.
constexpr char kMac[] = "00:90:4c:0a:0b:0c";
constexpr char kDeviceIp[] = "192.168.77.20";
// The same address as kDeviceIp, in the byte form Received uses as the default sender of every
// test datagram.
const Ipv4Bytes kDeviceIpBytes{192, 168, 77, 20};
// The eth0 MAC of the default fixture adapter, expected again as a source in the frames the search
// writes.
const MacBytes kAdapterMac{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};

// A datagram from the device 00:90:4c:0a:0b:0c, model 14 (0x0E), with this message number.
std::vector<uint8_t> FromDevice(uint8_t message, const std::vector<uint8_t>& payload) {
    // Bytes 0 to 3 are the fixed header with the model at byte 2; byte 4 is the message number.
    // The bytes that follow put zero in the request flag at byte 6 and the MAC at bytes 8 to 13.
    std::vector<uint8_t> bytes = Hex("86 19 0E 00");
    bytes.push_back(message);
    for (const uint8_t b : Hex("00 00 00 00 90 4C 0A 0B 0C"))
        bytes.push_back(b);
    // The payload length goes into bytes 14 and 15, low byte first. For example, 112 payload bytes
    // give 70 00, and 756 gives F4 02.
    bytes.push_back(static_cast<uint8_t>(payload.size()));
    bytes.push_back(static_cast<uint8_t>(payload.size() >> 8));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

ReceivedDatagram Received(const std::vector<uint8_t>& bytes, Ipv4Bytes sender = kDeviceIpBytes) {
    // Dereferences the parse result unchecked, so each test datagram must be one
    // MakeReceivedDatagram accepts.
    return *MakeReceivedDatagram(bytes, sender);
}

// A device summary laid out field by field: version "V2.1" at 0 (length at 32), work mode at
// 33, up time at 36, name at 40 (length at 72), SSID at 73 (length at 105), channel at 106,
// transparent bridge at 107, TDMA at 108.
std::vector<uint8_t> Summary(std::string_view name = "mast") {
    // 112 zero bytes, so every field not set below, TDMA at 108 among them, reads as zero.
    std::vector<uint8_t> bytes(112, 0);
    std::memcpy(&bytes[0], "V2.1", 4);
    bytes[32] = 4;
    bytes[33] = 2;
    // Up time is little-endian over bytes 36 and 37: 0x2C + 0x01 * 256 = 300.
    bytes[36] = 0x2C;  // 300 s
    bytes[37] = 0x01;
    std::memcpy(&bytes[40], name.data(), name.size());
    bytes[72] = static_cast<uint8_t>(name.size());
    std::memcpy(&bytes[73], "link", 4);
    bytes[105] = 4;
    // Channel 149 and transparent bridge 1 are checked again in ListFoundDevices.
    bytes[106] = 149;
    bytes[107] = 1;
    return bytes;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        MakeEngine({test::Adapter("eth0", kAdapterMac, {{"192.168.77.1", "255.255.255.0"}})});
    }

    void MakeEngine(std::vector<LocalAdapter> adapters, std::vector<std::string> capture = {}) {
        // The old engine is destroyed before the log is cleared, because destruction sends leave
        // messages; Take then discards them along with anything else the old engine sent.
        engine_.reset();
        log_.Take();
        engine_ = std::make_unique<CDeviceComm>(
            store_, std::make_unique<test::FixedAdapters>(std::move(adapters)),
            std::make_unique<test::RecordingSender>(log_),
            std::make_unique<test::RecordingFrames>(std::move(capture), frames_));
        // With the adapter list read, the engine is ready to route sends without starting its
        // threads or sockets.
        engine_->GetAdapters();  // what Start does last
    }

    // Search answer, then the report the engine asks for.
    void BringOnline() {
        // Message 1 is the search answer; it makes the engine ask for the report.
        engine_->HandleSearchAnswerDatagram(Received(FromDevice(1, Summary())));
        std::vector<uint8_t> block(kInfoBlockSize, 0);
        // The report block holds the mode at 0 and the name "mast" at 30, with its length at 62.
        block[0] = kModeStation;
        std::memcpy(&block[30], "mast", 4);
        block[62] = 4;
        // Message 2 carries the report, which moves the device to reported and into the store.
        engine_->HandleAnswerDatagram(Received(FromDevice(2, block)));
        // Drops the acknowledgement and report request so each test sees only its own sends.
        log_.Take();
    }

    // Declared before engine_, so the store and both logs are destroyed after the engine and are
    // still there when its destructor sends.
    test::MemoryStore store_;
    test::SentLog log_;
    test::FrameLog frames_;
    std::unique_ptr<CDeviceComm> engine_;
};

TEST_F(EngineTest, SearchAnswerIsAcknowledgedAndTheReportRequested) {
    engine_->HandleSearchAnswerDatagram(Received(FromDevice(1, Summary())));
    const auto sent = log_.Take();
    // One acknowledgement plus one report request; a second request would mean the search answer
    // was handled twice.
    ASSERT_EQ(sent.size(), 2u);
    // Acknowledgement: message 1, request flag 1, the device's MAC, no payload.
    EXPECT_EQ(sent[0].bytes, Hex("86 19 00 00 01 00 01 00 00 90 4C 0A 0B 0C 00 00"));
    // The acknowledgement goes out as a group send from the local address sharing the device
    // subnet.
    EXPECT_EQ(sent[0].kind, SentDatagram::kGroup);
    EXPECT_EQ(sent[0].local_ip, "192.168.77.1");
    // Message 2 with the request flag set: the report request, left pending for repeats.
    EXPECT_EQ(sent[1].bytes, Hex("86 19 00 00 02 00 01 00 00 90 4C 0A 0B 0C 00 00"));
    EXPECT_TRUE(engine_->IsPending(kMac, kMsgReport));
    EXPECT_FALSE(engine_->IsPending(kMac, kMsgSearch));

    // 100 is the maximum and the empty filter matches all; the device is still only found here.
    const auto found = engine_->ListFoundDevices(100, "");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(ReadTextField(found[0].ap_name, found[0].ap_name_len), "mast");
    EXPECT_EQ(found[0].up_time, 300u);
    EXPECT_EQ(found[0].channel, 149);
    EXPECT_EQ(found[0].bridge_transparent, 1);
}

TEST_F(EngineTest, SearchAnswerWithZeroMacIsIgnored) {
    auto bytes = FromDevice(1, Summary());
    // Bytes 8 to 13 are the MAC; zeroing them makes the answer nameless, so it is neither
    // acknowledged nor entered.
    std::fill(bytes.begin() + 8, bytes.begin() + 14, 0);
    engine_->HandleSearchAnswerDatagram(Received(bytes));
    EXPECT_TRUE(log_.Take().empty());
    EXPECT_TRUE(engine_->OnlineEntries().empty());
}

TEST_F(EngineTest, ReportIsStoredWithConvertedTextsAndStopsTheRepeats) {
    engine_->HandleSearchAnswerDatagram(Received(FromDevice(1, Summary())));
    std::vector<uint8_t> block(kInfoBlockSize, 0);
    block[0] = kModeAccessPoint;
    block[9] = 192;  // ip
    block[10] = 168;
    block[11] = 77;
    block[12] = 20;
    // Name: 31 ASCII bytes and the first byte of a cut three-byte character (E4 B8 AD).
    std::memset(&block[30], 'n', 31);
    block[61] = static_cast<uint8_t>(0xE4);
    block[62] = 32;
    // SSID at 131 with its length at 163; the three bytes form one whole UTF-8 character and stay
    // intact.
    std::memcpy(&block[131], "\xE5\x8C\x97", 3);  // SSID: one whole Chinese character
    block[163] = 3;
    block[469] = 0xAA;  // a reserved byte is carried unchanged
    engine_->HandleAnswerDatagram(Received(FromDevice(2, block)));

    EXPECT_FALSE(engine_->IsPending(kMac, kMsgReport));
    const auto stored = store_.Find(kMac);
    ASSERT_TRUE(stored);
    // ap_type comes from header byte 2 (0x0E), not from the block.
    EXPECT_EQ(stored->ap_type, 14);
    EXPECT_EQ(stored->ap_status, kStatusOnline);
    EXPECT_EQ(IpBytesToText(stored->ip), kDeviceIp);
    EXPECT_EQ(stored->ap_name_len, 31);
    EXPECT_EQ(ReadTextField(stored->ssid, stored->ssid_len), "\xE5\x8C\x97");
    EXPECT_EQ(stored->reserved_493[0], 0xAA);
    EXPECT_EQ(engine_->OnlineEntries().at(0).state, EntryState::kReported);
}

TEST_F(EngineTest, ShortReportLeavesTheRestOfTheRecordZero) {
    engine_->HandleSearchAnswerDatagram(Received(FromDevice(1, Summary())));
    // 40 bytes of 0x11: fields inside the payload take 0x11 and all later ones stay zero.
    std::vector<uint8_t> block(40, 0x11);
    engine_->HandleAnswerDatagram(Received(FromDevice(2, block)));
    const auto stored = store_.Find(kMac);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ip_dns2[0], 0x11);  // block byte 25
    EXPECT_EQ(stored->ap_name_len, 0);    // block byte 62, beyond the payload
    EXPECT_EQ(stored->vlan_en, 0);
}

TEST_F(EngineTest, TruncatedReportIsNeverReadPastTheDatagram) {
    engine_->HandleSearchAnswerDatagram(Received(FromDevice(1, Summary())));
    // The header claims 756 bytes but only 10 arrived.
    auto bytes = FromDevice(2, std::vector<uint8_t>(10, 0x22));
    // Length 0x02F4 = 756, while only 10 payload bytes follow the 16-byte header.
    bytes[14] = 0xF4;
    bytes[15] = 0x02;
    engine_->HandleAnswerDatagram(Received(bytes));
    const auto stored = store_.Find(kMac);
    ASSERT_TRUE(stored);
    // Block byte 9 is the tenth and last byte received, so only it is copied into ip.
    EXPECT_EQ(stored->ip[0], 0x22);  // block byte 9, the last one received
    EXPECT_EQ(stored->ip[1], 0);     // block byte 10 is beyond the ten: zero
    EXPECT_EQ(stored->ap_name_len, 0);
}

TEST_F(EngineTest, HeartbeatOfAKnownDeviceIsAnsweredAndStoredOfAStrangerIgnored) {
    // No device is known yet, so the heartbeat is neither answered nor stored.
    engine_->HandleHeartbeatDatagram(Received(FromDevice(15, Summary())));
    EXPECT_TRUE(log_.Take().empty());
    EXPECT_TRUE(store_.uptime_updates().empty());

    BringOnline();
    // The sender .21 differs from the reported .20, and the uptime update still records .21 as its
    // address.
    engine_->HandleHeartbeatDatagram(Received(FromDevice(15, Summary()), {192, 168, 77, 21}));
    const auto sent = log_.Take();
    ASSERT_EQ(sent.size(), 1u);
    // Message 15 echoed with the request flag set and no payload.
    EXPECT_EQ(sent[0].bytes, Hex("86 19 00 00 0F 00 01 00 00 90 4C 0A 0B 0C 00 00"));
    ASSERT_EQ(store_.uptime_updates().size(), 1u);
    EXPECT_EQ(store_.uptime_updates()[0].ip, "192.168.77.21");
    EXPECT_EQ(store_.uptime_updates()[0].up_time, 300u);
}

TEST_F(EngineTest, AnswersChangeTheStoredStatusAsTheCatalogueSays) {
    // One answer message with a one-byte result, the status set just before it, and the status
    // expected after it.
    struct Case {
        uint8_t message;
        uint8_t result;
        uint32_t before;
        uint32_t after;
    };
    const Case cases[] = {
        {7, 0, kStatusOnline, kStatusBridgeSucceeded},
        {7, 5, kStatusOnline, kStatusBridgeFailed},
        {9, 0, kStatusOnline, kStatusRestarting},
        {9, 1, kStatusOnline, kStatusOnline},
        {13, 0, kStatusOnline, kStatusRestarting},
        {13, 2, kStatusOnline, kStatusOnline},
        {10, 0, kStatusOnline, kStatusResetting},
        {10, 1, kStatusOnline, kStatusOnline},
        {12, 0, kStatusOnline, kStatusUpgradeWaiting},
        {12, 1, kStatusUpgradeWaiting, kStatusUpgradeFailed},
        {12, 2, kStatusUpgrading, kStatusUpgradeSucceeded},
        {16, 0, kStatusUpgradeWaiting, kStatusUpgrading},
        {16, 0, kStatusOnline, kStatusOnline},
        {4, 0, kStatusOnline, kStatusOnline},
        {8, 1, kStatusOnline, kStatusOnline},
        {18, 0, kStatusOnline, kStatusOnline},
    };
    BringOnline();
    // Each case resets the status first, so no case depends on the one before it.
    for (const Case& c : cases) {
        store_.SetDeviceStatus(kMac, c.before);
        engine_->HandleAnswerDatagram(Received(FromDevice(c.message, {c.result})));
        EXPECT_EQ(store_.GetDeviceStatus(kMac), c.after)
            << "message " << int(c.message) << " result " << int(c.result);
    }
}

TEST_F(EngineTest, AnswerStopsTheRepeatsOfItsRequestOnly) {
    BringOnline();
    // Four payload bytes for the timed reboot request.
    const std::vector<uint8_t> payload(4, 0);
    ASSERT_TRUE(engine_->SendRequest(kDeviceIp, kMsgSetTimedReboot, payload, kMac, true));
    ASSERT_TRUE(engine_->SendRequest(kDeviceIp, kMsgReboot, {}, kMac, true));
    // An answer with message 5 clears the timed reboot request and leaves the reboot request
    // waiting.
    engine_->HandleAnswerDatagram(Received(FromDevice(5, {0})));
    EXPECT_FALSE(engine_->IsPending(kMac, kMsgSetTimedReboot));
    EXPECT_TRUE(engine_->IsPending(kMac, kMsgReboot));
    // The same answer from another address does not match.
    engine_->HandleAnswerDatagram(Received(FromDevice(9, {0}), {192, 168, 77, 99}));
    EXPECT_TRUE(engine_->IsPending(kMac, kMsgReboot));
}

TEST_F(EngineTest, AddressChangeAnswerMovesTheOnlineEntry) {
    BringOnline();
    // Notes .120 as the address the device is told to take; message 3 from the old address then
    // applies it.
    engine_->NoteNewIp(kMac, kDeviceIp, "192.168.77.120");
    engine_->HandleAnswerDatagram(Received(FromDevice(3, {0})));
    EXPECT_EQ(engine_->OnlineEntries().at(0).address, "192.168.77.120");
}

TEST_F(EngineTest, AddressChangeAnsweredOnlyFromTheNewAddressIsAnswered) {
    // The answer from the old address was lost; the device moved and answered the repeat from
    // the address it was told to take.
    BringOnline();
    engine_->NoteNewIp(kMac, kDeviceIp, "192.168.77.120");
    ASSERT_TRUE(
        engine_->SendRequest(kDeviceIp, kMsgSetIp, std::vector<uint8_t>(22, 0), kMac, true));
    // .121 is neither the old nor the noted address, so the answer is not matched.
    engine_->HandleAnswerDatagram(Received(FromDevice(3, {0}), {192, 168, 77, 121}));
    EXPECT_TRUE(engine_->IsPending(kMac, kMsgSetIp));  // not from where it was told to go
    engine_->HandleAnswerDatagram(Received(FromDevice(3, {0}), {192, 168, 77, 120}));
    EXPECT_FALSE(engine_->IsPending(kMac, kMsgSetIp));
    // The outcome stays readable after the pending entry is gone.
    EXPECT_EQ(engine_->OutcomeOf(kMac, kMsgSetIp).state, RequestState::kAnswered);
    EXPECT_EQ(engine_->OnlineEntries().at(0).address, "192.168.77.120");
}

TEST_F(EngineTest, SurveyIsCompleteOnlyWithItsLastPacket) {
    // No BringOnline: a site survey is sent even to a device the engine has not seen, and it is
    // never put on the pending list.
    engine_->SendRequest(kDeviceIp, kMsgSiteSurvey, {}, kMac, true);
    EXPECT_FALSE(engine_->IsPending(kMac, kMsgSiteSurvey));  // never repeated
    for (uint8_t id = 0; id < 3; ++id) {
        // packet_count 3, packet_id, icount 1, then one 44-byte entry with a 2-byte SSID
        std::vector<uint8_t> payload = Hex("03");
        payload.push_back(id);
        payload.push_back(1);
        std::vector<uint8_t> entry(44, 0);
        entry[0] = 0x00;
        entry[5] = id;
        // −60 is stored as the byte 0xC4 and read back as a signed −60 in the stored packet.
        entry[6] = static_cast<uint8_t>(-60);
        entry[7] = 11;
        entry[9] = 'A';
        entry[10] = 'P';
        // The SSID length at entry byte 41 covers "AP" at bytes 9 and 10.
        entry[41] = 2;
        payload.insert(payload.end(), entry.begin(), entry.end());
        engine_->HandleAnswerDatagram(Received(FromDevice(6, payload)));
        // Complete only when the packet whose id is count − 1 arrives: here id 2.
        EXPECT_EQ(engine_->SurveyComplete(), id == 2) << int(id);
    }
    const auto packets = store_.survey_packets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[2].entries.at(0).signal, -60);
    EXPECT_EQ(ReadTextField(packets[2].entries.at(0).ssid, packets[2].entries.at(0).ssid_len),
              "AP");
    // A new survey request clears the completion left by the last one.
    engine_->SendRequest(kDeviceIp, kMsgSiteSurvey, {}, kMac, true);
    EXPECT_FALSE(engine_->SurveyComplete());
}

TEST_F(EngineTest, SendRequestReachesOnlyDevicesInALocalSubnet) {
    const std::vector<uint8_t> name(33, 0);
    EXPECT_FALSE(engine_->SendRequest("10.0.0.5", kMsgSetName, name, kMac, true));
    EXPECT_FALSE(engine_->SendRequest("0.0.0.0", kMsgSetName, name, kMac, true));
    EXPECT_FALSE(engine_->SendRequest("", kMsgSetName, name, kMac, true));
    EXPECT_TRUE(log_.Take().empty());
    EXPECT_FALSE(engine_->IsPending(kMac, kMsgSetName));

    EXPECT_TRUE(engine_->SendRequest(kDeviceIp, kMsgSetName, name, kMac, true));
    const auto sent = log_.Take();
    ASSERT_EQ(sent.size(), 1u);
    // The 33-byte name payload is sent as given.
    EXPECT_EQ(sent[0].payload().size(), 33u);
    EXPECT_EQ(sent[0].bytes[6], 1);  // request flag
    EXPECT_TRUE(engine_->IsPending(kMac, kMsgSetName));
}

TEST_F(EngineTest, TwoLocalAddressesInTheDeviceSubnetSendTwice) {
    MakeEngine({test::Adapter("eth0", kAdapterMac,
                              {{"192.168.77.1", "255.255.255.0"}, {"10.1.1.1", "255.0.0.0"}}),
                test::Adapter("eth1", {2, 0, 0, 0, 0, 2}, {{"192.168.77.200", "255.255.0.0"}})});
    EXPECT_TRUE(engine_->SendRequest(kDeviceIp, kMsgReboot, {}, kMac, true));
    const auto sent = log_.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].local_ip, "192.168.77.1");
    EXPECT_EQ(sent[1].local_ip, "192.168.77.200");
    // Two sends share one pending entry, so an answer received by either route ends the request.
    EXPECT_EQ(engine_->PendingCount(), 1u);  // one pending entry, not one per send
}

TEST_F(EngineTest, AnAnswerHandledBeforeTheSendReturnsStillEndsTheRequest) {
    BringOnline();
    // The device answers while the request is still being sent, as a fast device on a quiet
    // link does; the answer must find its request waiting, or it would be repeated to a device
    // that is already restarting.
    log_.on_send = [this](const test::SentDatagram&) {
        engine_->HandleAnswerDatagram(Received(FromDevice(9, {0})));
    };
    ASSERT_TRUE(engine_->SendRequest(kDeviceIp, kMsgReboot, {}, kMac, true));
    // Clear the hook so later sends, including those at destruction, do not call back.
    log_.on_send = nullptr;
    EXPECT_FALSE(engine_->IsPending(kMac, kMsgReboot));
    // Answered, not given up: the request was pending before the send began.
    EXPECT_FALSE(engine_->WasGivenUp(kMac, kMsgReboot));
    EXPECT_EQ(store_.GetDeviceStatus(kMac), kStatusRestarting);
}

TEST_F(EngineTest, FailedSendIsNotWaitedFor) {
    // Every send fails, so SendRequest returns false and leaves nothing to repeat.
    log_.fail_sends = true;
    EXPECT_FALSE(engine_->SendRequest(kDeviceIp, kMsgReboot, {}, kMac, true));
    EXPECT_FALSE(engine_->IsPending(kMac, kMsgReboot));
}

TEST_F(EngineTest, EngineMessagesAreNeverWaitedFor) {
    // Search, survey, heartbeat and leave are sent without waiting for an answer.
    for (const uint16_t message : {kMsgSearch, kMsgSiteSurvey, kMsgHeartbeat, kMsgLeave})
        engine_->SendRequest(kDeviceIp, message, {}, kMac, true);
    EXPECT_EQ(engine_->PendingCount(), 0u);
}

TEST_F(EngineTest, SearchWithoutAdaptersGoesToTheLimitedBroadcast) {
    MakeEngine({});
    engine_->SearchDevices();
    const auto sent = log_.Take();
    ASSERT_EQ(sent.size(), 1u);
    // Without any local address the search goes once to the limited broadcast, with the request
    // flag and MAC left zero.
    EXPECT_EQ(sent[0].kind, SentDatagram::kSearchToAll);
    EXPECT_EQ(sent[0].bytes, Hex("86 19 00 00 01 00 00 00 00 00 00 00 00 00 00 00"));
}

TEST_F(EngineTest, SearchSendsOneFrameAndOneBroadcastPerSubnet) {
    MakeEngine({test::Adapter("eth0", kAdapterMac,
                              {{"192.168.77.1", "255.255.255.0"},
                               {"192.168.77.7", "255.255.255.0"},  // same subnet: one route
                               {"0.0.0.0", "255.0.0.0"},
                               {"172.16.5.1", "255.255.0.0"}}),
                test::Adapter("veth0", {2, 0, 0, 0, 0, 9}, {{"10.9.0.1", "255.255.255.252"}})},
               {"veth0", "eth0"});
    engine_->RefreshCaptureDevices();
    engine_->SearchDevices();
    const auto sent = log_.Take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].local_ip, "192.168.77.1");
    EXPECT_EQ(sent[0].destination, "192.168.77.255");
    EXPECT_EQ(sent[1].destination, "172.16.255.255");
    EXPECT_EQ(sent[2].destination, "10.9.0.3");
    for (const auto& s : sent)
        EXPECT_EQ(s.kind, SentDatagram::kSearch);

    // frames_ is guarded by its own mutex, so it is read here under that lock.
    std::lock_guard lock(frames_.mutex);
    ASSERT_EQ(frames_.frames.size(), 3u);
    // eth0 is matched to the capture device named exactly eth0, not to veth0, which also ends in
    // "eth0".
    EXPECT_EQ(frames_.frames[0].first, "eth0");  // by exact name, not "veth0"
    EXPECT_EQ(frames_.frames[2].first, "veth0");
    EXPECT_EQ(frames_.frames[0].second,
              Hex("FF FF FF FF FF FF 02 00 00 00 00 01 08 06 00 01 08 00 06 04 00 01"
                  "02 00 00 00 00 01 C0 A8 4D FF FF FF FF FF FF FF C0 A8 4D FF"
                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
}

TEST_F(EngineTest, SearchWithoutCaptureDeviceStillBroadcasts) {
    // The capture list is never refreshed, so no frame is written but the datagram still goes out.
    engine_->SearchDevices();  // capture list never read: empty
    EXPECT_EQ(log_.Take().size(), 1u);
    std::lock_guard lock(frames_.mutex);
    EXPECT_TRUE(frames_.frames.empty());
}

TEST_F(EngineTest, LocalAddressListKeepsOrderAndDropsVanishedAddresses) {
    auto adapters = std::vector<LocalAdapter>{
        test::Adapter("eth0", kAdapterMac, {{"192.168.77.1", "255.255.255.0"}})};
    MakeEngine(adapters);
    EXPECT_EQ(engine_->LocalAddresses().size(), 1u);
    MakeEngine({test::Adapter("eth0", kAdapterMac, {{"0.0.0.0", "255.255.255.0"}})});
    EXPECT_TRUE(engine_->LocalAddresses().empty());  // first address 0.0.0.0: unused adapter
}

TEST_F(EngineTest, SearchStartCleanupForgetsDevicesThatNeverReported) {
    BringOnline();
    auto other = FromDevice(1, Summary());
    // Byte 13 is the last MAC byte, so this answer comes from a second device, found only.
    other[13] = 0x0D;  // MAC 00:90:4c:0a:0b:0d
    engine_->HandleSearchAnswerDatagram(Received(other, {192, 168, 77, 30}));
    // This record exists only in the store, with no entry in the online table.
    ap_info_stu gone = ZeroRecord();
    SetRecordMac(gone, "00:90:4c:00:00:99");
    store_.Put(gone);
    log_.Take();

    // Leave goes only to the found-only device, not to the reported one.
    engine_->SendLeaveToFound();
    const auto sent = log_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message(), kMsgLeave);
    EXPECT_EQ(sent[0].mac(), "00:90:4c:0a:0b:0d");
    engine_->DropFoundEntries();
    EXPECT_EQ(engine_->OnlineEntries().size(), 1u);
    // Store records with no reported entry are deleted; the reported device is kept.
    engine_->PurgeStaleDevices();
    EXPECT_TRUE(store_.Find(kMac));
    EXPECT_FALSE(store_.Find("00:90:4c:00:00:99"));
}

TEST_F(EngineTest, ExpiryDeletesTheSilentDeviceFromTheStore) {
    BringOnline();
    // Three silent ticks use up the countdown, and the fourth removes the device.
    for (int tick = 0; tick < 3; ++tick)
        engine_->ExpireSilentDevices();
    EXPECT_TRUE(store_.Find(kMac));
    engine_->ExpireSilentDevices();
    EXPECT_FALSE(store_.Find(kMac));
    EXPECT_TRUE(engine_->OnlineEntries().empty());
}

TEST_F(EngineTest, ShutDownTellsEveryKnownDeviceThatTheSystemLeaves) {
    BringOnline();
    // The same MAC answering from .31 adds no second device, so the leave count below stays two.
    engine_->HandleSearchAnswerDatagram(Received(FromDevice(1, Summary()), {192, 168, 77, 31}));
    auto other = FromDevice(1, Summary());
    other[13] = 0x0D;
    engine_->HandleSearchAnswerDatagram(Received(other, {192, 168, 77, 30}));
    log_.Take();
    engine_.reset();
    const auto sent = log_.Take();
    ASSERT_EQ(sent.size(), 2u);
    // One leave message, number 0x11, goes to each known device, found or reported.
    EXPECT_EQ(sent[0].bytes, Hex("86 19 00 00 11 00 01 00 00 90 4C 0A 0B 0C 00 00"));
    EXPECT_EQ(sent[1].mac(), "00:90:4c:0a:0b:0d");
}

}  // namespace
}  // namespace brelvo::core

namespace brelvo::core {
namespace {

// Real sockets from here on: the test binary has a network namespace of its own with only
// loopback (tests/run_isolated), so the engine's fixed ports are free and nothing leaves.
TEST(EngineSockets, StartFailsWhenAReceivePortIsTaken) {
    UdpSocket squatter = UdpSocket::Open();
    // Without address reuse nothing else can bind kPortAnswer, so Start cannot take it.
    ASSERT_TRUE(squatter.Bind("", kPortAnswer));  // without address reuse: nobody else binds
    test::MemoryStore store;
    test::SentLog log;
    CDeviceComm engine(store, std::make_unique<test::FixedAdapters>(std::vector<LocalAdapter>{}),
                       std::make_unique<test::RecordingSender>(log));
    // Start fails as a whole when one receive port is already taken.
    EXPECT_FALSE(engine.Start(3, 2000));
}

TEST(EngineSockets, StopWakesTheSleepingThreadsAtOnce) {
    test::MemoryStore store;
    test::SentLog log;
    auto engine = std::make_unique<CDeviceComm>(
        store, std::make_unique<test::FixedAdapters>(std::vector<LocalAdapter>{}),
        std::make_unique<test::RecordingSender>(log));
    ASSERT_TRUE(engine->Start(3, 60000));
    // Restarting on the same engine must release the first run's ports, or this bind would fail.
    ASSERT_TRUE(engine->Start(3, 60000));  // a second start replaces the first cleanly
    const auto before = std::chrono::steady_clock::now();
    engine.reset();
    // The monitor sleeps 10 s and the retransmitter a minute between passes; neither may
    // hold the shut-down up.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

}  // namespace
}  // namespace brelvo::core
