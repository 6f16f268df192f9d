// Making a device the station end of a bridge, for the wizard's send worker and for the
// command-line tool: one request 7 that carries the link to the chosen access point and the
// device's own addressing, and how the device answered it.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/engine/device_engine.h"
#include "core/operations/send_plan.h"
#include "core/protocol/device_record.h"
#include "core/protocol/request_blocks.h"
#include "core/rules/collected.h"

namespace brelvo::core {

// Request 7 to the device: the wizard's link settings, then its addressing, the SSID prepared
// for the device.
PlannedSend PlanBridge(const device_target& target, const wireless_block& wireless,
                       const ip_block& ip);

// Sends the bridge request and waits until the device answered it (kAcknowledged, or kRefused
// with the result byte of a device that could not join), the engine gave it up, `limit` passed
// or `stop` was requested.
SendResult RunBridge(std::stop_token stop, DeviceEngine& engine, const PlannedSend& bridge,
                     std::chrono::milliseconds limit);

// The access point of a survey with this MAC text; nothing when the survey does not list it.
std::optional<config_otherwl_basic> FindSurveyedAp(
    std::span<const config_otherwl_basic> access_points, std::string_view mac);

// What an operator without the wizard's window decides besides the access point: the key its
// security asks for, and the addresses to change (each one not given stays the device's own).
struct BridgeChoices {
    std::u16string key;
    std::optional<std::u16string> address;
    std::optional<std::u16string> mask;
    std::optional<std::u16string> gateway;
};

// The wizard's security and addressing pages without a window: the security as the page
// preselects it from the survey entry, with the key (a WEP key becomes key 1, hexadecimal when
// it is 10 or 26 hex digits), and the device's addressing with the given changes, both checked
// by the pages' rules. The first failed rule, or the bridge request to the device.
Collected<PlannedSend> PrepareBridge(const ap_info_stu& device,
                                     const config_otherwl_basic& access_point,
                                     const BridgeChoices& choices,
                                     std::span<const std::string> stored_ips);

}  // namespace brelvo::core
