// Reboot and factory reset of a simulated device.
#include "fleet.h"

#include "core/protocol/packet.h"

namespace brelvo::devsim {

using namespace brelvo::core;

void Fleet::OnResetRequest(std::size_t index, uint16_t message, const std::string& sender) {
    AnswerResult(index, message, sender);
    // A device that answers with a failure result stays as it is.
    const auto result = options_.result.find(message);
    if (result != options_.result.end() && result->second != 0)
        return;
    const bool factory = message == kMsgRestore;
    // The answer leaves before the device goes down.
    At(Clock::now() + std::chrono::milliseconds(options_.delay_ms + 50),
       [this, index, factory] { Restart(index, factory); });
}

}  // namespace brelvo::devsim
