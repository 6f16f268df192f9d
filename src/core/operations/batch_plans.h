// The sending plans of the actions that change several devices at once: what the status page's
// workers and the command-line tool both hand to SendPlan.
#pragma once

#include <span>
#include <vector>

#include "core/operations/send_plan.h"
#include "core/protocol/device_record.h"
#include "core/protocol/request_blocks.h"
#include "core/rules/ip_range.h"
#include "core/rules/planned_request.h"

namespace brelvo::core {

// Request 8 with the 33-byte name block to one device.
std::vector<PlannedSend> PlanRename(const device_target& target, const name_block& name);

// For each change in order: the new address told to the engine, then request 3 to the
// device's current address.
std::vector<PlannedSend> PlanAddressChanges(std::span<const AddressChange> changes);

// The same request to every target, in order.
std::vector<PlannedSend> PlanSameRequest(std::span<const device_target> targets,
                                         const PlannedRequest& request);

}  // namespace brelvo::core
