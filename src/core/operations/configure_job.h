// Configuring one device: the management page's Save and the command-line tool's `configure`
// both check the four tabs' inputs, turn the save plan into requests to the device, send them
// in the planned order and learn which wait should follow.
#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "core/engine/device_engine.h"
#include "core/operations/send_plan.h"
#include "core/protocol/device_record.h"
#include "core/rules/collected.h"
#include "core/rules/save_plan.h"
#include "core/rules/timelines.h"

namespace brelvo::core {

struct ConfigureJob {
    // In sending order: name, wireless settings, timed reboot, VLAN, addressing; empty when
    // nothing changed.
    std::vector<PlannedSend> sends;
    // What the window waits while the device takes its new settings: nothing, the short wait
    // with searches after a new address, or the long one while the device restarts for its
    // VLAN settings.
    std::optional<WaitPopupSettings> wait;
};

// The requests of a save plan to the device named by `target`, at its current address. The
// addressing request carries the new address, so the engine takes the answer from there as
// the device's.
ConfigureJob PlanConfigure(const device_target& target, const SavePlan& plan);

// Consults the tabs in their order (the first failed rule ends it and nothing is planned) and
// plans the save for the model stored for the target.
Collected<ConfigureJob> CollectAndPlanConfigure(const device_target& target,
                                                const SaveCollectors& collectors);

// Sends the job's requests in order and returns at once after the last: the window's save
// worker, which leaves the outcome to the device's next report.
std::vector<SendResult> RunConfigure(std::stop_token stop, DeviceEngine& engine,
                                     const ConfigureJob& job);

}  // namespace brelvo::core
