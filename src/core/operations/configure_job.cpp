/*
 * Turns a checked save plan into requests to one device at its current address, in the plan's step
 * order, and carries the plan's wait along for the caller.
 */
#include "core/operations/configure_job.h"

#include <utility>

namespace brelvo::core {

ConfigureJob PlanConfigure(const device_target& target, const SavePlan& plan) {
    ConfigureJob job;
    job.sends.reserve(plan.steps.size());
    for (const SaveStep& step : plan.steps)
        job.sends.push_back({target, step.request, step.note_new_ip.value_or(std::string()), {}});
    job.wait = plan.wait;
    return job;
}

Collected<ConfigureJob> CollectAndPlanConfigure(const device_target& target,
                                                const SaveCollectors& collectors) {
    const auto plan = CollectAndPlanSave(static_cast<uint32_t>(target.type), collectors);
    if (!plan)
        return plan.failure();
    return PlanConfigure(target, plan.output());
}

std::vector<SendResult> RunConfigure(std::stop_token stop, DeviceEngine& engine,
                                     const ConfigureJob& job) {
    return SendPlan(std::move(stop), engine, job.sends);
}

}  // namespace brelvo::core
