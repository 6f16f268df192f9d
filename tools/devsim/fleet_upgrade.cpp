// A simulated device's firmware upgrade.
#include "fleet.h"

#include "core/protocol/packet.h"

namespace brelvo::devsim {

using namespace brelvo::core;

void Fleet::OnUpgradeRequest(std::size_t index, uint16_t message, std::span<const uint8_t>,
                             const std::string& sender) {
    AnswerResult(index, message, sender);
    if (message == kMsgUpgrade && options_.upgrade_notice)
        Answer(index, kMsgUpgradeNotice, {*options_.upgrade_notice}, sender, kPortAnswer);
}

}  // namespace brelvo::devsim
