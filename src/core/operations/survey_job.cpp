#include "core/operations/survey_job.h"

#include "core/protocol/packet.h"

namespace brelvo::core {

bool StartSurvey(DeviceEngine& engine, DeviceStore& store, const device_target& target) {
    // Emptied before the request goes out, so that no packet of this survey is deleted.
    store.DeleteSurveyedAps();
    return engine.SendRequest(TargetIp(target), kMsgSiteSurvey, {}, TargetMac(target), true);
}

bool AwaitSurvey(std::stop_token stop, DeviceEngine& engine, std::chrono::milliseconds limit) {
    const auto deadline = DeviceEngine::Clock::now() + limit;
    // Taken before the first look: a packet between the look and the wait is not missed.
    uint64_t seen = engine.ChangeCount();
    for (;;) {
        if (engine.SurveyComplete())
            return true;
        if (stop.stop_requested() || DeviceEngine::Clock::now() >= deadline)
            return false;
        seen = engine.AwaitChange(seen, deadline, stop);
    }
}

std::vector<config_otherwl_basic> SurveyedAccessPoints(DeviceStore& store, const SurveySort& sort) {
    return store.QuerySurveyedAps(sort.key(), sort.ascending())
        .value_or(std::vector<config_otherwl_basic>{});
}

SurveyResult RunSurvey(std::stop_token stop, DeviceEngine& engine, DeviceStore& store,
                       const device_target& target, std::chrono::milliseconds limit) {
    SurveyResult result;
    result.sent = StartSurvey(engine, store, target);
    if (result.sent)
        result.complete = AwaitSurvey(stop, engine, limit);
    result.access_points = SurveyedAccessPoints(store);
    return result;
}

}  // namespace brelvo::core
