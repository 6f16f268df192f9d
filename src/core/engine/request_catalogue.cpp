/*
 * Keeps every configuration request's sizes, repeat rule and answer effect in one constexpr table,
 * and answers lookups on it by message number. PayloadSizeFor and SlicePayload both decide the
 * model-dependent sizes with the same two feature-tail checks, so a payload sliced from a record
 * has the size given for that model. StatusAfterAnswer and AnswerRefuses use the table's effect
 * column to turn an answer's result byte into a status change or a refusal.
 */
#include "core/engine/request_catalogue.h"

#include <algorithm>
#include <array>

#include "core/protocol/model_features.h"
#include "core/protocol/packet.h"
#include "core/protocol/request_blocks.h"

namespace brelvo::core {

namespace {

using E = AnswerEffect;

// The block sizes are named once so that the table's columns and the size functions below add up
// the same numbers.
constexpr uint16_t kRadio = sizeof(radio_block);
constexpr uint16_t kFeature = sizeof(feature_block);
constexpr uint16_t kVlan = sizeof(vlan_block);

// clang-format off
constexpr std::array kCatalogue{
    RequestKind{kMsgSearch,               "search",                 0,                       0,                0,    E::kNone},
    RequestKind{kMsgReport,               "device report",          0,                       0,                true, E::kReport},
    RequestKind{kMsgSetIp,                "set addressing",         sizeof(ip_block),        0,                true, E::kMoveAddress},
    RequestKind{kMsgSetWireless,          "set wireless settings",  kRadio,                  kRadio + kFeature, true, E::kNone},
    RequestKind{kMsgSetTimedReboot,       "set timed reboot",       sizeof(restart_block),   0,                true, E::kNone},
    RequestKind{kMsgSiteSurvey,           "site survey",            0,                       0,                false, E::kSurveyPacket},
    RequestKind{kMsgBridge,               "bridge",                 sizeof(bridge_request),  0,                true, E::kBridgeResult},
    RequestKind{kMsgSetName,              "set device name",        sizeof(name_block),      0,                true, E::kNone},
    RequestKind{kMsgReboot,               "reboot",                 0,                       0,                true, E::kRestartOnOk},
    RequestKind{kMsgRestore,              "restore factory settings", 0,                     0,                true, E::kResetOnOk},
    RequestKind{kMsgUpgrade,              "upgrade",                sizeof(upgrade_file_info), 0,              true, E::kNone},
    RequestKind{kMsgUpgradeNotice,        "upgrade progress",       0,                       0,                false, E::kUpgradeNotice},
    RequestKind{kMsgSetVlan,              "set VLAN",               kVlan,                   kVlan + kFeature, true, E::kRestartOnOk},
    RequestKind{kMsgHeartbeat,            "heartbeat",              0,                       0,                false, E::kNone},
    RequestKind{kMsgUpgradeStarted,       "upgrade started?",       0,                       0,                true, E::kUpgradeStarted},
    RequestKind{kMsgLeave,                "leave",                  0,                       0,                false, E::kNone},
    RequestKind{kMsgSetTransparentBridge, "set transparent bridge", kFeature,                0,                true, E::kNone},
    RequestKind{kMsgSetTdma,              "set TDMA",               kFeature,                0,                true, E::kNone},
};
// clang-format on

template <typename Block>
void Append(std::vector<uint8_t>& out, const Block& block) {
    // Copies the block's bytes, as BytesOf gives them, to the end of the payload, so successive
    // calls lay the blocks out in call order.
    const auto bytes = BytesOf(block);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const RequestKind> RequestCatalogue() {
    return kCatalogue;
}

const RequestKind* FindRequest(uint16_t message) {
    // A linear search over the table; the first entry with the number wins.
    const auto it = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                                 [&](const RequestKind& kind) { return kind.message == message; });
    return it == kCatalogue.end() ? nullptr : &*it;
}

bool IsRetransmittable(uint16_t message) {
    // Searches, surveys, heartbeats and leaves are never waited for, whatever the caller asks;
    // a number outside the catalogue is treated like any request.
    const RequestKind* kind = FindRequest(message);
    // No entry means null, which counts as retransmitted.
    return kind == nullptr || kind->retransmitted;
}

std::size_t WirelessPayloadSize(uint16_t ap_type) {
    return HasWirelessFeatureTail(ap_type) ? kRadio + kFeature : kRadio;
}

std::size_t VlanPayloadSize(uint16_t ap_type) {
    return HasVlanFeatureTail(ap_type) ? kVlan + kFeature : kVlan;
}

// Wireless and VLAN sizes are decided by the model, not read from the table; every other known
// request gets its fixed table size, and an unknown number gets 0.
std::size_t PayloadSizeFor(uint16_t message, uint16_t ap_type) {
    switch (message) {
        case kMsgSetWireless:
            return WirelessPayloadSize(ap_type);
        case kMsgSetVlan:
            return VlanPayloadSize(ap_type);
        default: {
            const RequestKind* kind = FindRequest(message);
            return kind == nullptr ? 0 : kind->payload_size;
        }
    }
}

std::optional<uint32_t> StatusAfterAnswer(AnswerEffect effect, uint8_t result) {
    switch (effect) {
        case E::kBridgeResult:
            // Any nonzero result counts as a failed bridge, e.g. result 3 gives
            // kStatusBridgeFailed.
            return result == 0 ? kStatusBridgeSucceeded : kStatusBridgeFailed;
        case E::kRestartOnOk:
            return result == 0 ? std::optional<uint32_t>(kStatusRestarting) : std::nullopt;
        case E::kResetOnOk:
            return result == 0 ? std::optional<uint32_t>(kStatusResetting) : std::nullopt;
        case E::kUpgradeNotice:
            // One byte gives three outcomes: 0 waits, 1 failed, and anything else, such as 2 or
            // 255, counts as succeeded.
            if (result == 0)
                return kStatusUpgradeWaiting;
            return result == 1 ? kStatusUpgradeFailed : kStatusUpgradeSucceeded;
        // kNone, kReport, kMoveAddress, kSurveyPacket and kUpgradeStarted fall here and leave the
        // status alone.
        default:
            return std::nullopt;
    }
}

bool AnswerRefuses(uint16_t message, uint8_t result) {
    const RequestKind* kind = FindRequest(message);
    // Result 0 is never a refusal, and neither is an unknown number or an answer whose effect is
    // not one of the three below.
    if (kind == nullptr || result == 0)
        return false;
    return kind->effect == E::kBridgeResult || kind->effect == E::kRestartOnOk ||
           kind->effect == E::kResetOnOk;
}

// The payload is built by appending slices: the main block first and then, for models that pass
// the same check the size functions use, the feature block, e.g. a set-wireless payload is kRadio
// or kRadio + kFeature bytes.
std::optional<std::vector<uint8_t>> SlicePayload(uint16_t message, const ap_info_stu& record) {
    std::vector<uint8_t> payload;
    switch (message) {
        case kMsgSetIp:
            Append(payload, SliceOf<ip_block>(record));
            break;
        case kMsgSetWireless:
            Append(payload, SliceOf<radio_block>(record));
            if (HasWirelessFeatureTail(record.ap_type))
                Append(payload, SliceOf<feature_block>(record));
            break;
        case kMsgSetTimedReboot:
            Append(payload, SliceOf<restart_block>(record));
            break;
        case kMsgSetName:
            Append(payload, SliceOf<name_block>(record));
            break;
        case kMsgSetVlan:
            Append(payload, SliceOf<vlan_block>(record));
            if (HasVlanFeatureTail(record.ap_type))
                Append(payload, SliceOf<feature_block>(record));
            break;
        case kMsgSetTransparentBridge:
        case kMsgSetTdma:
            Append(payload, SliceOf<feature_block>(record));
            break;
        // Requests whose payload is not a record slice, such as the search, reboot or bridge, get
        // nothing rather than an empty payload.
        default:
            return std::nullopt;
    }
    return payload;
}

}  // namespace brelvo::core
