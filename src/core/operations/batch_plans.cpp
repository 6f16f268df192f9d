/*
 * Builds the request lists that SendPlan takes for batch actions, keeping the input order; each
 * entry pairs a target with a request, and only address changes fill the new-address field, with
 * the address the device moves to.
 */
#include "core/operations/batch_plans.h"

#include "core/protocol/packet.h"

namespace brelvo::core {

std::vector<PlannedSend> PlanRename(const device_target& target, const name_block& name) {
    return {PlannedSend{target, {kMsgSetName, PayloadOf(name)}, {}, {}}};
}

std::vector<PlannedSend> PlanAddressChanges(std::span<const AddressChange> changes) {
    std::vector<PlannedSend> plan;
    plan.reserve(changes.size());
    for (const AddressChange& change : changes)
        plan.push_back({change.target, {kMsgSetIp, PayloadOf(change.payload)}, change.new_ip, {}});
    return plan;
}

std::vector<PlannedSend> PlanSameRequest(std::span<const device_target> targets,
                                         const PlannedRequest& request) {
    std::vector<PlannedSend> plan;
    plan.reserve(targets.size());
    for (const device_target& target : targets)
        plan.push_back({target, request, {}, {}});
    return plan;
}

}  // namespace brelvo::core
