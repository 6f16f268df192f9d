// What the settings requests do to a simulated device: addressing, wireless, schedule, name,
// VLAN, transparent bridge and TDMA.
#include <algorithm>

#include "core/protocol/packet.h"
#include "core/protocol/request_blocks.h"
#include "fleet.h"

namespace brelvo::devsim {

using namespace brelvo::core;

namespace {

// How long a VLAN change waits for the addressing request of the same save before the device
// restarts without it.
constexpr std::chrono::milliseconds kAddressingWait{2000};

uint8_t AddressingApplyFlag(std::span<const uint8_t> payload) {
    return payload.size() >= sizeof(ip_block) ? payload[sizeof(ip_block) - 1] : 1;
}

}  // namespace

void Fleet::OnSettingsRequest(std::size_t index, uint16_t message, std::span<const uint8_t> payload,
                              const std::string& sender) {
    SimulatedDevice& device = devices_[index];
    const auto result = options_.result.find(message);
    const bool refused = result != options_.result.end() && result->second != 0;
    const auto restart_soon = [this, index] {
        At(Clock::now() + std::chrono::milliseconds(options_.delay_ms + 50),
           [this, index] { Restart(index, false); });
    };
    switch (message) {
        case kMsgSetIp: {
            // The answer still comes from the old address; the move follows it. After a VLAN
            // change of the same save, the device restarts with both.
            const bool restart =
                device.restart_after_addressing && AddressingApplyFlag(payload) == 0;
            device.restart_after_addressing = false;
            AnswerResult(index, kMsgSetIp, sender);
            At(Clock::now() + std::chrono::milliseconds(options_.delay_ms),
               [this, index, restart,
                bytes = std::vector<uint8_t>(payload.begin(), payload.end())] {
                   ApplyAddressing(devices_[index], bytes);
                   if (restart)
                       Restart(index, false);
               });
            return;
        }
        case kMsgSetWireless:
            ApplyWireless(device, payload);
            break;
        case kMsgSetTimedReboot:
            ApplySchedule(device, payload);
            break;
        case kMsgSetName:
            ApplyName(device, payload);
            break;
        case kMsgSetVlan: {
            // A device that refuses keeps its VLAN settings and keeps running.
            if (refused)
                break;
            const uint16_t apply = ApplyVlan(device, payload);
            AnswerResult(index, message, sender);
            if (apply == 0) {
                restart_soon();
                return;
            }
            device.restart_after_addressing = true;
            At(Clock::now() +
                   std::max(kAddressingWait, std::chrono::milliseconds(4 * options_.delay_ms)),
               [this, index] {
                   if (devices_[index].restart_after_addressing) {
                       devices_[index].restart_after_addressing = false;
                       Restart(index, false);
                   }
               });
            return;
        }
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
