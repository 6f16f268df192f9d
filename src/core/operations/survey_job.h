// The site survey, for the bridge wizard and for the command-line tool: the device is asked
// which access points it hears, its answer packets are stored by the engine, and the access
// points are read back in the survey page's order.
#pragma once

#include <chrono>
#include <stop_token>
#include <vector>

#include "core/engine/device_engine.h"
#include "core/protocol/device_record.h"
#include "core/rules/wireless/site_survey.h"
#include "core/store/device_store.h"

namespace brelvo::core {

// How long a scan waits for the device's last survey packet.
inline constexpr std::chrono::seconds kSurveyWaitLimit{SurveyScanClock::kMaxTicks};

// Starts a scan: the access points of the last survey are forgotten, then request 6 goes to the
// device (once: the engine never repeats it, and sending it lowers the survey-complete flag).
// True when it went out; false when no local address lies in the device's subnet.
bool StartSurvey(DeviceEngine& engine, DeviceStore& store, const device_target& target);

// Sleeps on the engine's change signal until the device's last survey packet has arrived,
// `limit` has passed or `stop` is requested. True when the survey is complete.
bool AwaitSurvey(std::stop_token stop, DeviceEngine& engine, std::chrono::milliseconds limit);

// The stored access points in the order of `sort` (strongest signal first unless the operator
// chose another order); empty when the store cannot read them.
std::vector<config_otherwl_basic> SurveyedAccessPoints(DeviceStore& store,
                                                       const SurveySort& sort = {});

struct SurveyResult {
    bool sent = false;      // false: nothing went out, the device is not in a local subnet
    bool complete = false;  // the device's last packet arrived in time
    // What arrived, strongest signal first (also after an incomplete survey).
    std::vector<config_otherwl_basic> access_points;
};

// The whole scan: start, wait for the last packet, read back.
SurveyResult RunSurvey(std::stop_token stop, DeviceEngine& engine, DeviceStore& store,
                       const device_target& target,
                       std::chrono::milliseconds limit = kSurveyWaitLimit);

}  // namespace brelvo::core
