/*
 * Builds the reboot or restore plan. BridgedFirstOrder splits the selection by the store's
 * HasBridgedStation answer, and every target gets the same request with no payload.
 */
#include "core/operations/reset_job.h"

namespace brelvo::core {

std::vector<PlannedSend> PlanReset(ResetKind kind, std::span<const device_target> selection,
                                   DeviceStore& store) {
    const ResetSendOrder order = BridgedFirstOrder(
        selection, [&store](std::string_view mac) { return store.HasBridgedStation(mac); });
    const PlannedRequest request{ResetSettingsOf(kind).message, {}};
    std::vector<PlannedSend> plan;
    plan.reserve(selection.size());
    for (const device_target& target : order.first)
        plan.push_back({target, request, {}, {}});
    for (const device_target& target : order.rest) {
        // Only the first of the rest pauses. With two bridged and three others, the send at index
        // 2 waits kBridgedFirstPause and indices 3 and 4 follow at once. With none bridged, the
        // very first send pauses.
        const bool first_of_the_rest = plan.size() == order.first.size();
        plan.push_back({target,
                        request,
                        {},
                        first_of_the_rest ? kBridgedFirstPause : std::chrono::milliseconds{0}});
    }
    return plan;
}

}  // namespace brelvo::core
