// A simulated device's site survey and bridge. The survey lists the fleet's other access
// points; a bridge request joins the station to the access point whose wireless MAC it names
// when its security and key are the access point's, and the station then restarts on its new
// link and address.
#include "fleet.h"

#include <algorithm>
#include <optional>

#include "core/protocol/packet.h"

namespace brelvo::devsim {

using namespace brelvo::core;

void Fleet::OnBridgingRequest(std::size_t index, uint16_t message, std::span<const uint8_t> payload,
                              const std::string& sender) {
    if (message == kMsgSiteSurvey) {
        SendSurvey(index, sender);
        return;
    }
    const bridge_request request = ReadBridgeRequest(payload);
    const std::optional<std::size_t> access_point = AccessPointOf(request.wireless.peer_mac);
    const bool admitted =
        access_point && *access_point != index && AdmitsStation(devices_[*access_point], request);
    const auto forced = options_.result.find(kMsgBridge);
    const uint8_t result = forced != options_.result.end() ? forced->second : admitted ? 0 : 1;
    // The answer still comes from the old address; the station then joins and restarts.
    Answer(index, kMsgBridge, {result}, sender, kPortAnswer);
    if (result != 0 || !access_point)
        return;
    At(Clock::now() + std::chrono::milliseconds(options_.delay_ms + 50),
       [this, index, peer = *access_point, request] {
           JoinAccessPoint(devices_[index], devices_[peer], request);
           AcceptStation(devices_[peer], devices_[index]);
           Restart(index, false);
       });
}

std::optional<std::size_t> Fleet::AccessPointOf(const uint8_t (&wireless_mac)[6]) const {
    for (std::size_t k = 0; k < devices_.size(); ++k) {
        const ap_info_stu& record = devices_[k].record;
        if (record.work_mode == kModeAccessPoint &&
            std::equal(std::begin(wireless_mac), std::end(wireless_mac), record.ssid_mac))
            return k;
    }
    return std::nullopt;
}

void Fleet::SendSurvey(std::size_t index, const std::string& to) {
    std::vector<config_otherwl_basic> neighbours;
    for (std::size_t k = 0; k < devices_.size(); ++k) {
        if (k != index && devices_[k].record.work_mode == kModeAccessPoint)
            neighbours.push_back(AsSurveyEntry(devices_[k], -40 - static_cast<int>(k % 50)));
    }
    const std::size_t per_packet = static_cast<std::size_t>(options_.survey_entries_per_packet);
    const std::size_t packets =
        std::clamp<std::size_t>((neighbours.size() + per_packet - 1) / per_packet, 1, 255);
    for (std::size_t id = 0; id < packets; ++id) {
        const std::size_t first = std::min(id * per_packet, neighbours.size());
        const std::size_t count = std::min(per_packet, neighbours.size() - first);
        const std::span<const config_otherwl_basic> part(neighbours.data() + first, count);
        Answer(index, kMsgSiteSurvey,
               BuildSurveyPayload(static_cast<uint8_t>(packets), static_cast<uint8_t>(id), part),
               to, kPortAnswer);
    }
}

}  // namespace brelvo::devsim
