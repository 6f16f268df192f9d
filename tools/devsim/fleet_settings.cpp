// What the settings requests do to a simulated device: addressing, wireless, schedule, name,
// VLAN, transparent bridge and TDMA.
#include "fleet.h"

#include "core/protocol/packet.h"

namespace brelvo::devsim {

using namespace brelvo::core;

void Fleet::OnSettingsRequest(std::size_t index, uint16_t message, std::span<const uint8_t> payload,
                              const std::string& sender) {
    SimulatedDevice& device = devices_[index];
    switch (message) {
        case kMsgSetIp:
            // The answer still comes from the old address; the move follows it.
            AnswerResult(index, kMsgSetIp, sender);
            At(Clock::now() + std::chrono::milliseconds(options_.delay_ms),
               [this, index, bytes = std::vector<uint8_t>(payload.begin(), payload.end())] {
                   ApplyAddressing(devices_[index], bytes);
               });
            return;
        case kMsgSetWireless:
            ApplyWireless(device, payload);
            break;
        case kMsgSetTimedReboot:
            ApplySchedule(device, payload);
            break;
        case kMsgSetName:
            ApplyName(device, payload);
            break;
        case kMsgSetVlan:
            ApplyVlan(device, payload);
            break;
        case kMsgSetTransparentBridge:
        case kMsgSetTdma:
            ApplyFeatures(device, payload);
            break;
        default:
            break;
    }
    AnswerResult(index, message, sender);
}

}  // namespace brelvo::devsim
