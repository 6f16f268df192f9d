// Everything devices send to port 9788: reports, survey packets and the answers to requests.
#include <algorithm>
#include <cstring>

#include "core/engine/handler_context.h"
#include "core/engine/request_catalogue.h"
#include "core/protocol/device_text.h"

namespace brelvo::core {

void HandleDeviceReport(HandlerContext& context, const ReceivedDatagram& datagram) {
    const auto header = ParseHeader(datagram.view());
    if (!header)
        return;
    const std::string sender = datagram.sender_text();
    const std::string mac = header->mac_text();
    const auto payload = PayloadOf(datagram.view());
    const auto block = payload.first(std::min(payload.size(), kInfoBlockSize));
    if (!context.table.AcceptReport(sender, mac, header->device_type, block))
        return;

    ap_info_stu record = ZeroRecord();
    SetRecordMac(record, mac);
    record.ap_type = header->device_type;
    std::copy(block.begin(), block.end(), InfoBlock(record).begin());
    ConvertIncomingField(record.ap_name, record.ap_name_len);
    ConvertIncomingField(record.ssid, record.ssid_len);
    ConvertIncomingField(record.bridge_ssid, record.bridge_ssid_len);
    context.store.SaveDevice(record);
}

void HandleSurveyPacket(HandlerContext& context, const ReceivedDatagram& datagram) {
    SurveyPacket packet = ReadSurveyPacket(PayloadOf(datagram.view()));
    for (auto& entry : packet.entries)
        ConvertIncomingField(entry.ssid, entry.ssid_len);
    context.store.SaveSurveyedAps(packet);
    // Raised only once the last packet is stored: whoever sees it reads the whole survey.
    if (packet.completes_survey())
        context.survey_complete.store(true);
}

namespace {

// A missing result byte reads as zero, as in the zero-filled receive buffer.
uint8_t ResultByteOf(const ReceivedDatagram& datagram) {
    const auto payload = PayloadOf(datagram.view());
    return payload.empty() ? 0 : payload[0];
}

// True when the answer came from the address the device was told to take, rather than from the
// one the request went to.
bool ApplyAnswer(HandlerContext& context, const ReceivedDatagram& datagram,
                 const ParsedHeader& header, const std::string& sender, const std::string& mac) {
    const RequestKind* kind = FindRequest(header.message);
    if (kind == nullptr)
        return false;
    const uint8_t result = ResultByteOf(datagram);
    switch (kind->effect) {
        case AnswerEffect::kReport:
            HandleDeviceReport(context, datagram);
            break;
        case AnswerEffect::kMoveAddress:
            return context.table.ApplyAddressChange(sender, mac);
        case AnswerEffect::kSurveyPacket:
            HandleSurveyPacket(context, datagram);
            break;
        case AnswerEffect::kUpgradeStarted:
            context.store.MarkUpgrading(mac);
            break;
        case AnswerEffect::kNone:
            break;
        default:
            if (const auto status = StatusAfterAnswer(kind->effect, result))
                context.store.SetDeviceStatus(mac, *status);
            break;
    }
    return false;
}

}  // namespace

void HandleAnswer(HandlerContext& context, const ReceivedDatagram& datagram) {
    const auto header = ParseHeader(datagram.view());
    if (!header)
        return;
    const std::string sender = datagram.sender_text();
    const std::string mac = header->mac_text();
    const bool from_new_address = ApplyAnswer(context, datagram, *header, sender, mac);
    // Only now is the request answered: whoever waits on it finds its effect already stored.
    if (header->message != kMsgSiteSurvey && header->message != kMsgLeave) {
        const uint8_t result = ResultByteOf(datagram);
        if (!context.pending.Acknowledge(sender, mac, header->message, result) && from_new_address)
            context.pending.AcknowledgeMoved(mac, header->message, result);
    }
    context.changes.Notify();
}

}  // namespace brelvo::core
