// A device report (message 2 on port 9788): its 756-byte information block becomes the stored
// record, and a few of its bytes the online entry. The first two input bytes are the header's
// payload length, the rest is what follows the header, so the length may lie either way.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/packet.h"
#include "core/support/text_codec.h"
#include "fuzz_check.h"
#include "handler_harness.h"

namespace core = brelvo::core;

namespace {

constexpr char kMac[] = "00:90:4c:12:34:56";
constexpr uint16_t kModel = 272;
const core::Ipv4Bytes kSender{192, 168, 77, 20};

bool IsWellFormedUtf8(std::string_view text) {
    return core::Utf16ToUtf8(core::Utf8ToUtf16(text)) == text;
}

// Where a field of the record lies in the information block.
constexpr std::size_t BlockOffset(std::size_t record_offset) {
    return record_offset - core::kInfoBlockOffset;
}

struct TextField {
    std::size_t offset;  // block offset of the 32 text bytes; the length byte follows
    const char* name;
};
constexpr TextField kConverted[] = {
    {BlockOffset(offsetof(core::ap_info_stu, ap_name)), "name"},
    {BlockOffset(offsetof(core::ap_info_stu, ssid)), "SSID"},
    {BlockOffset(offsetof(core::ap_info_stu, bridge_ssid)), "bridge SSID"},
};
static_assert(kConverted[0].offset == 30 && kConverted[1].offset == 131 &&
              kConverted[2].offset == 436);

bool InConvertedField(std::size_t offset) {
    for (const TextField& field : kConverted) {
        if (offset >= field.offset && offset <= field.offset + 32)
            return true;
    }
    return false;
}

uint32_t LittleEndian32(std::span<const uint8_t> bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k)
        value |= uint32_t{at + k < bytes.size() ? bytes[at + k] : uint8_t{0}} << (8 * k);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const std::size_t sent = std::min<std::size_t>(size - 2, core::kMaxPayload);
    core::Datagram built = core::BuildMessage(core::kMsgReport, kMac,
                                              std::span<const uint8_t>(data + 2, sent), 0, kModel);
    built.bytes[14] = data[0];  // the payload length as the device wrote it
    built.bytes[15] = data[1];
    const auto datagram = core::MakeReceivedDatagram(built.view(), kSender);
    FUZZ_CHECK(datagram.has_value(), "a datagram with the magic and a header is accepted");
    const std::span<const uint8_t> payload = core::PayloadOf(datagram->view());
    const std::size_t length_field = data[0] | std::size_t{data[1]} << 8;
    FUZZ_CHECK(payload.size() == std::min({length_field, sent, core::kMaxPayload}),
               "the payload is the length field, cut to what arrived");

    brelvo::fuzz::HandlerHarness harness;
    harness.table.NoteSearchAnswer("192.168.77.20", kMac, kModel, core::DeviceSummary{});
    core::HandleDeviceReport(harness.context, *datagram);

    FUZZ_CHECK(harness.store.saved.size() == 1, "a report after a search answer is stored once");
    const core::ap_info_stu& record = harness.store.saved.front();
    FUZZ_CHECK(core::RecordMac(record) == kMac, "stored under the header's MAC");
    FUZZ_CHECK(record.ap_type == kModel, "the model from the header");
    FUZZ_CHECK(record.ap_status == 0, "the store, not the report, sets the status");

    // The block as it came, zero beyond the payload, except the three converted texts.
    const auto block = core::InfoBlock(record);
    for (std::size_t offset = 0; offset < core::kInfoBlockSize; ++offset) {
        if (InConvertedField(offset))
            continue;
        const uint8_t expected = offset < payload.size() ? payload[offset] : 0;
        FUZZ_CHECK(block[offset] == expected, "the block is the report's bytes");
    }
    for (const TextField& field : kConverted) {
        const uint8_t length = block[field.offset + 32];
        FUZZ_CHECK(length <= 32, "a text length stays inside its field");
        const std::string_view text(reinterpret_cast<const char*>(block.data() + field.offset),
                                    length);
        FUZZ_CHECK(IsWellFormedUtf8(text), "a stored text is well-formed UTF-8");
    }

    // The online entry takes its uptime, version and switches from the block.
    const auto entries = harness.table.Snapshot();
    FUZZ_CHECK(entries.size() == 1 && entries[0].state == core::EntryState::kReported,
               "the entry is reported");
    const core::OnlineEntry& entry = entries[0];
    const auto at = [&](std::size_t offset) -> uint8_t {
        return offset < payload.size() && offset < core::kInfoBlockSize ? payload[offset] : 0;
    };
    FUZZ_CHECK(entry.up_time == LittleEndian32(payload.first(std::min<std::size_t>(
                                                   payload.size(), core::kInfoBlockSize)),
                                               4),
               "uptime from block bytes 4 to 7");
    for (std::size_t k = 0; k < 32; ++k)
        FUZZ_CHECK(static_cast<uint8_t>(entry.version[k]) == at(63 + k), "version from 63");
    FUZZ_CHECK(entry.version_len == at(95), "version length at 95");
    FUZZ_CHECK(entry.bridge_transparent == at(742), "transparent bridge at 742");
    FUZZ_CHECK(entry.tdmaEn == at(743), "TDMA at 743");
    FUZZ_CHECK(entry.address == "192.168.77.20", "the entry lives at the sender's address");
    return 0;
}
