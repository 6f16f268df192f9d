// How each device of an upgrade ended, read back from the store: its status and its version
// before the run and now. The command-line tool prints a line per device as statuses change,
// ends its wait once every device has failed or is back with a new version, and reports each
// device's versions before and after.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/engine/device_engine.h"
#include "core/protocol/device_record.h"
#include "core/store/device_store.h"

namespace brelvo::core {

enum class UpgradeEnd {
    kUpgraded,     // back online with another version
    kSameVersion,  // went ahead and is back online, still with the version it had
    kFailed,       // its upgrade notice said the image was refused
    kNoAnswer,     // none of the above by the end of the run
};

struct DeviceUpgrade {
    device_target target{};
    std::string version_before;
    std::string version_now;  // the last version the store knew
    uint32_t status = 0;
    bool went_ahead = false;  // it was seen waiting to go ahead, upgrading or succeeded
};

class UpgradeOutcomes {
public:
    // Takes the versions the devices have before the run.
    UpgradeOutcomes(DeviceStore& store, std::span<const device_target> targets);

    // Reads every status and version again; the indices of the devices whose status or version
    // changed since the last look.
    std::vector<std::size_t> Refresh();

    const std::vector<DeviceUpgrade>& devices() const { return devices_; }
    // Every device failed or is back with another version: there is nothing left to wait for.
    bool AllSettled() const;
    // The devices that went ahead and are not yet known to be back with another version.
    std::vector<device_target> AwaitedBack() const;

    static UpgradeEnd EndOf(const DeviceUpgrade& device);

private:
    DeviceStore& store_;
    std::vector<DeviceUpgrade> devices_;
};

// Asks each device for its full report once (message 2, not repeated), so that a device that
// restarted into its new firmware while still known at its address shows its new version
// without waiting to be forgotten and found again.
void AskForReports(DeviceEngine& engine, std::span<const device_target> targets);

}  // namespace brelvo::core
