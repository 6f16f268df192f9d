/*
 * Follows each target through an upgrade by polling the store rather than listening for events.
 * The constructor records each device's version and status before the run. Refresh re-reads them,
 * latches whether a device ever went ahead, and returns the indices that changed. EndOf classifies
 * one device from those fields, AllSettled and AwaitedBack build on it to end the wait or pick the
 * devices still expected back, and AskForReports sends those devices one report request each.
 */
#include "core/operations/upgrade_outcomes.h"

#include <algorithm>

#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"

namespace brelvo::core {

namespace {

// The stored version, or nothing for a device that is not stored (any more).
std::optional<std::string> StoredVersion(DeviceStore& store, const std::string& mac) {
    const auto record = store.GetDevice(mac);
    // A record whose own MAC differs from the one asked for counts as not stored.
    if (!record || RecordMac(*record) != mac)
        return std::nullopt;
    return ReadTextField(record->version, record->version_len);
}

bool WentAhead(uint32_t status) {
    return status == kStatusUpgradeWaiting || status == kStatusUpgrading ||
           status == kStatusUpgradeSucceeded;
}

}  // namespace

UpgradeOutcomes::UpgradeOutcomes(DeviceStore& store, std::span<const device_target> targets)
    : store_(store) {
    for (const device_target& target : targets) {
        DeviceUpgrade device;
        device.target = target;
        const std::string mac = TargetMac(target);
        // A device missing from the store starts with an empty version.
        device.version_before = StoredVersion(store_, mac).value_or("");
        device.version_now = device.version_before;
        device.status = store_.GetDeviceStatus(mac);
        devices_.push_back(std::move(device));
    }
}

std::vector<std::size_t> UpgradeOutcomes::Refresh() {
    std::vector<std::size_t> changed;
    for (std::size_t k = 0; k < devices_.size(); ++k) {
        DeviceUpgrade& device = devices_[k];
        const std::string mac = TargetMac(device.target);
        const uint32_t status = store_.GetDeviceStatus(mac);
        // A device that has vanished from the store keeps its last known version, so being
        // forgotten never looks like a version change.
        const std::string version = StoredVersion(store_, mac).value_or(device.version_now);
        if (status == device.status && version == device.version_now)
            continue;
        device.status = status;
        device.version_now = version;
        // went_ahead is latched, so it stays true after the status moves on, for example back to
        // online after the restart.
        device.went_ahead = device.went_ahead || WentAhead(status);
        changed.push_back(k);
    }
    return changed;
}

// Failure wins regardless of version. Example: online with "1.0" before and "1.1" now gives
// kUpgraded; online with "1.0" unchanged after going ahead gives kSameVersion; online without ever
// going ahead gives kNoAnswer.
UpgradeEnd UpgradeOutcomes::EndOf(const DeviceUpgrade& device) {
    if (device.status == kStatusUpgradeFailed)
        return UpgradeEnd::kFailed;
    const bool online = device.status == kStatusOnline;
    if (online && device.version_now != device.version_before)
        return UpgradeEnd::kUpgraded;
    if (online && device.went_ahead)
        return UpgradeEnd::kSameVersion;
    return UpgradeEnd::kNoAnswer;
}

bool UpgradeOutcomes::AllSettled() const {
    return std::all_of(devices_.begin(), devices_.end(), [](const DeviceUpgrade& device) {
        const UpgradeEnd end = EndOf(device);
        // kSameVersion does not settle a device, so it keeps the wait going until the caller gives
        // up.
        return end == UpgradeEnd::kFailed || end == UpgradeEnd::kUpgraded;
    });
}

std::vector<device_target> UpgradeOutcomes::AwaitedBack() const {
    std::vector<device_target> awaited;
    for (const DeviceUpgrade& device : devices_) {
        const UpgradeEnd end = EndOf(device);
        // Devices that never went ahead are not awaited, since nothing suggests they are
        // restarting.
        if (device.went_ahead && end != UpgradeEnd::kFailed && end != UpgradeEnd::kUpgraded)
            awaited.push_back(device.target);
    }
    return awaited;
}

void AskForReports(DeviceEngine& engine, std::span<const device_target> targets) {
    // The request carries an empty payload and goes to each target's own address and MAC.
    for (const device_target& target : targets)
        engine.SendRequest(TargetIp(target), kMsgReport, {}, TargetMac(target), false);
}

}  // namespace brelvo::core
