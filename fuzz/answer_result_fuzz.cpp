// Every message on port 9788 other than a report: its result byte, the first payload byte (zero
// when there is none), and the one status change it may make, written out from the table of
// answers rather than taken from the engine's own catalogue. The first two input bytes are the
// message number, the third the device's stored status, the rest the payload.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/engine/request_catalogue.h"
#include "core/protocol/packet.h"
#include "fuzz_check.h"
#include "handler_harness.h"

namespace core = brelvo::core;

namespace {

constexpr char kMac[] = "00:90:4c:12:34:56";
constexpr char kSenderText[] = "192.168.77.20";
const core::Ipv4Bytes kSender{192, 168, 77, 20};

// The status an answer leaves, by message number and result byte; nothing for none.
std::optional<uint32_t> ExpectedStatus(uint16_t message, uint8_t result) {
    switch (message) {
        case 7:  // bridge
            return result == 0 ? 2 : 3;
        case 9:   // reboot
        case 13:  // VLAN
            return result == 0 ? std::optional<uint32_t>(4) : std::nullopt;
        case 10:  // factory reset
            return result == 0 ? std::optional<uint32_t>(5) : std::nullopt;
        case 12:  // upgrade notice
            return result == 0 ? 6 : result == 1 ? 9 : 8;
        default:
            return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const uint16_t message = static_cast<uint16_t>(data[0] | data[1] << 8);
    // A report has its own target; here it would only be refused for want of a search answer.
    if (message == core::kMsgReport)
        return 0;
    const std::span<const uint8_t> payload(data + 3,
                                           std::min<std::size_t>(size - 3, core::kMaxPayload));
    const auto datagram = core::MakeReceivedDatagram(
        core::BuildMessage(message, kMac, payload, 0, 272).view(), kSender);
    FUZZ_CHECK(datagram.has_value(), "a datagram with the magic and a header is accepted");
    const uint8_t result = payload.empty() ? 0 : payload[0];

    brelvo::fuzz::HandlerHarness harness;
    harness.store.status = data[2] % 11;
    // The request this answers, waiting, when the engine would have repeated it.
    if (core::IsRetransmittable(message))
        harness.pending.Add(kSenderText, message, {}, kMac, 3, std::chrono::milliseconds(2000));
    const uint64_t changes_before = harness.changes.Count();
    core::HandleAnswer(harness.context, *datagram);

    const auto expected = ExpectedStatus(message, result);
    FUZZ_CHECK(harness.store.statuses.size() == (expected ? 1u : 0u),
               "one status change at most, only where the table has one");
    if (expected) {
        FUZZ_CHECK(harness.store.statuses[0].first == kMac, "the status of the sender's MAC");
        FUZZ_CHECK(harness.store.statuses[0].second == *expected, "the status of the table");
    }
    FUZZ_CHECK(harness.store.marked_upgrading.size() == (message == 16 ? 1u : 0u),
               "only answer 16 moves a waiting upgrade on");
    FUZZ_CHECK(harness.store.survey_packets == (message == 6 ? 1u : 0u),
               "only answer 6 is a survey packet");
    FUZZ_CHECK(harness.store.saved.empty() && harness.store.uptime_updates == 0,
               "an answer neither stores a device nor its uptime");
    FUZZ_CHECK(harness.sends == 0, "an answer is never answered");
    FUZZ_CHECK(harness.changes.Count() > changes_before, "whoever waits is told");

    if (core::IsRetransmittable(message)) {
        const core::RequestOutcome outcome = harness.pending.OutcomeOf(kMac, message);
        FUZZ_CHECK(outcome.state == core::RequestState::kAnswered && outcome.result == result,
                   "the waiting request is answered with the result byte");
        FUZZ_CHECK(harness.pending.size() == 0, "and no longer waits");
    }
    return 0;
}
