// A simulated device's site survey and bridge.
#include "fleet.h"

#include <algorithm>

#include "core/protocol/packet.h"

namespace brelvo::devsim {

using namespace brelvo::core;

void Fleet::OnBridgingRequest(std::size_t index, uint16_t message, std::span<const uint8_t> payload,
                              const std::string& sender) {
    if (message == kMsgSiteSurvey) {
        SendSurvey(index, sender);
        return;
    }
    ApplyBridge(devices_[index], payload);
    AnswerResult(index, message, sender);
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
