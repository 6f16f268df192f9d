// The reboot and restore job: request 9 or 10 to every selected device, those with a station
// bridged to them first and the others a short pause later, so that a station restarting
// never cuts its access point off before the access point has its request.
#pragma once

#include <span>
#include <vector>

#include "core/operations/send_plan.h"
#include "core/protocol/device_record.h"
#include "core/rules/reset_actions.h"
#include "core/store/device_store.h"

namespace brelvo::core {

// Asks the store, device by device, which of them has a bridged station.
std::vector<PlannedSend> PlanReset(ResetKind kind, std::span<const device_target> selection,
                                   DeviceStore& store);

}  // namespace brelvo::core
