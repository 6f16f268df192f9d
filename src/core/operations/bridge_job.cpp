/*
 * Turns a device record, a surveyed access point and the operator's choices into one bridge
 * request by applying the wizard's security and addressing rules without a window, and sends it
 * through SendPlanAndWait. The first rule that fails is returned as the failure, and nothing is
 * planned.
 */
#include "core/operations/bridge_job.h"

#include <algorithm>

#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "core/rules/batch_selection.h"
#include "core/rules/planned_request.h"
#include "core/rules/wireless/bridge_addressing.h"
#include "core/rules/wireless/bridge_security.h"
#include "core/rules/wireless/bridge_wizard.h"

namespace brelvo::core {

namespace {

// The WEP sub-page as the operator would leave it for one key: key 1, the default key.
BridgeWepInput WepWithKey(const BridgeWepFill& fill, const std::u16string& key) {
    BridgeWepInput wep;
    wep.auth_type = fill.auth_types.SelectedData();
    wep.default_key = 0;
    wep.keys[0] = key;
    for (std::size_t k = 0; k < wep.formats.size(); ++k)
        wep.formats[k] = fill.formats[k].SelectedData();
    // Only a key of 10 or 26 characters, all of them hex digits, switches key 1 to hex, e.g.
    // 0123456789; a 10-character key with a non-hex letter keeps the selected format.
    const bool hex_length = key.size() == 10 || key.size() == 26;
    if (hex_length && IsHexText(key))
        wep.formats[0] = kWepHex;
    return wep;
}

}  // namespace

PlannedSend PlanBridge(const device_target& target, const wireless_block& wireless,
                       const ip_block& ip) {
    return {target, {kMsgBridge, PayloadOf(BuildBridgeRequest(wireless, ip))}, {}, {}};
}

SendResult RunBridge(std::stop_token stop, DeviceEngine& engine, const PlannedSend& bridge,
                     std::chrono::milliseconds limit) {
    // Wraps the single request in a one-entry span; front is its result.
    return SendPlanAndWait(stop, engine, std::span(&bridge, 1), limit).front();
}

std::optional<config_otherwl_basic> FindSurveyedAp(
    std::span<const config_otherwl_basic> access_points, std::string_view mac) {
    const auto found = std::find_if(
        access_points.begin(), access_points.end(),
        [&](const config_otherwl_basic& entry) { return MacBytesToText(entry.mac) == mac; });
    if (found == access_points.end())
        return std::nullopt;
    return *found;
}

Collected<PlannedSend> PrepareBridge(const ap_info_stu& device,
                                     const config_otherwl_basic& access_point,
                                     const BridgeChoices& choices,
                                     std::span<const std::string> stored_ips) {
    const BridgeSecurityView view = FillBridgeSecurity(device, access_point);
    BridgeSecurityInput security;
    security.ssid = view.ssid;
    security.channel = view.channels.SelectedData();
    security.mode = view.modes.SelectedData();
    security.cipher = view.fields.cipher;
    security.interval = view.interval;
    // A WEP link gets the key through the WEP sub-page with its defaults; every other mode takes
    // it as the plain key.
    if (security.mode == kSecureWep)
        security.wep = WepWithKey(view.wep, choices.key);
    else
        security.key = choices.key;
    auto wireless =
        CollectBridgeSecurity(MakeBridgeSecurityContext(device, access_point), security);
    if (!wireless)
        return wireless.failure();

    const ip_block current = SliceOf<ip_block>(device);
    BridgeAddressingInput addressing = FillBridgeAddressing(current);
    // Each address left out of the choices keeps the value the page filled in from the device's
    // current addressing.
    addressing.address = choices.address.value_or(addressing.address);
    addressing.mask = choices.mask.value_or(addressing.mask);
    addressing.gateway = choices.gateway.value_or(addressing.gateway);
    auto ip = CollectBridgeAddressing(current, addressing, stored_ips);
    if (!ip)
        return ip.failure();

    return PlanBridge(RowOf(device, true).target, wireless.output(), ip.output());
}

}  // namespace brelvo::core
