// Search answers and heartbeats: the two ways a device shows it is there.
#include "core/engine/handler_context.h"
#include "core/protocol/device_text.h"

namespace brelvo::core {

namespace {

// True when every byte of the MAC is zero.
bool IsZero(const MacBytes& mac) {
    for (const uint8_t byte : mac) {
        if (byte != 0)
            return false;
    }
    return true;
}

}  // namespace

// Only the long form carries a name and SSID to convert; the table ignores those fields of a short
// form.
DeviceSummary ReadConvertedSummary(std::span<const uint8_t> payload) {
    DeviceSummary summary = ReadDeviceSummary(payload);
    if (!summary.short_form) {
        ConvertIncomingField(summary.ap_name, summary.ap_name_len);
        ConvertIncomingField(summary.ssid, summary.ssid_len);
    }
    return summary;
}

void HandleSearchAnswer(HandlerContext& context, const ReceivedDatagram& datagram) {
    const auto header = ParseHeader(datagram.view());
    // Unparsable headers, other message numbers and all-zero MACs are dropped without any reply.
    if (!header || header->message != kMsgSearch || IsZero(header->mac))
        return;
    const std::string sender = datagram.sender_text();
    const std::string mac = header->mac_text();
    const DeviceSummary summary = ReadConvertedSummary(PayloadOf(datagram.view()));
    // The table is updated first and its lock released before any send.
    const bool report_needed =
        context.table.NoteSearchAnswer(sender, mac, header->device_type, summary);
    // Every accepted answer is acknowledged with message 1 without repeats; the report request,
    // repeated until answered, follows only when the table says the device is not yet reported at
    // this sender's address.
    context.send(sender, kMsgSearch, {}, mac, false);
    if (report_needed)
        context.send(sender, kMsgReport, {}, mac, true);
    context.changes.Notify();
}

void HandleHeartbeat(HandlerContext& context, const ReceivedDatagram& datagram) {
    const auto header = ParseHeader(datagram.view());
    if (!header || header->message != kMsgHeartbeat)
        return;
    const std::string sender = datagram.sender_text();
    const std::string mac = header->mac_text();
    // Unlike a search answer, the summary is used unconverted; the table takes only its uptime and
    // version from it.
    const DeviceSummary summary = ReadDeviceSummary(PayloadOf(datagram.view()));
    // A heartbeat never creates an entry: an unknown MAC gets no reply and nothing stored, and no
    // change is signalled on this path.
    if (!context.table.NoteHeartbeat(sender, mac, summary))
        return;
    context.send(sender, kMsgHeartbeat, {}, mac, false);
    context.store.UpdateUptime(mac, sender, summary.up_time);
}

}  // namespace brelvo::core
