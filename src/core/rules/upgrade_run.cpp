/*
 * Drives a firmware upgrade as a state machine advanced once a second. Start resets the state and
 * launches the file server and the worker. The worker's SendBatch asks up to kMaxUpgradeDevices
 * pending devices to fetch the image. TickBatchWatch waits until that batch has settled or
 * kBatchLimit ticks have passed, tells the waiting devices to go ahead, and then sends the next
 * batch. TickTransfer runs the first progress bar and then either ends the run or starts the
 * install countdown. All tick functions share the running flags and finished_; Finish clears them
 * and closes through the host.
 */
#include "core/rules/upgrade_run.h"

#include <algorithm>

#include "core/protocol/packet.h"
#include "core/rules/upgrade_setup.h"
#include "core/support/translation.h"

namespace brelvo::core {

namespace {

constexpr std::string_view kTransferLabel = "Upgrade file transfer progress";
constexpr std::string_view kInstallLabel = "Firmware upgrading progress";

// A device has answered the upgrade request for good: it waits to go ahead, succeeded, failed,
// or left the network.
bool HasSettled(uint32_t status) {
    return status == kStatusOffline || status == kStatusUpgradeWaiting ||
           status == kStatusUpgradeSucceeded || status == kStatusUpgradeFailed;
}

}  // namespace

UpgradeRun::UpgradeRun(UpgradeRunHost& host, std::vector<device_target> all_targets,
                       uint16_t chosen_type, const upgrade_file_info& image)
    : host_(host), all_targets_(std::move(all_targets)), image_(image) {
    for (const auto& target : all_targets_) {
        if (target.type == chosen_type)
            type_targets_.push_back(target);
    }
    // Ceiling division of the targets by kMaxUpgradeDevices, never below one batch. For example,
    // 23 targets give (23 + 9) / 10 = 3 batches and 360 ticks; no targets still give 120.
    const auto batches = std::max<std::size_t>(
        1, (type_targets_.size() + kMaxUpgradeDevices - 1) / kMaxUpgradeDevices);
    transfer_length_ = kTransferLength * static_cast<int>(batches);
}

void UpgradeRun::Start() {
    host_.SetRunning(true);
    // SendBatch consumes this copy from the front, so type_targets_ keeps the full list for the
    // failure check in TickTransfer.
    pending_ = type_targets_;
    batch_.clear();
    batch_tick_ = 0;
    transfer_tick_ = 0;
    install_ = InstallCountdown();
    done_ = false;
    finished_ = false;
    host_.ShowProgress({1, transfer_length_, 0, Translate(kTransferLabel)});
    host_.StartFileServer();
    host_.StartWorker();
    transfer_running_ = true;
    // The batch watch is not started here: SendBatch starts it once the requests are out, so its
    // count measures time since sending.
    mirror_running_ = true;
}

void UpgradeRun::SendBatch() {
    // A worker that reaches here after the run closed sends nothing.
    if (finished_)
        return;
    batch_watch_running_ = false;
    // Each batch gets the full kBatchLimit from its own sending.
    batch_tick_ = 0;
    // The file server hands one image to at most ten devices at a time.
    const auto take = static_cast<std::ptrdiff_t>(std::min(pending_.size(), kMaxUpgradeDevices));
    // If pending_ is empty, batch_ becomes empty, and BatchSettled is then true at once, which
    // sets done_ on the next watch tick.
    batch_.assign(pending_.begin(), pending_.begin() + take);
    pending_.erase(pending_.begin(), pending_.begin() + take);
    for (const auto& target : batch_) {
        const std::string mac = TargetMac(target);
        // Without this, a stale failed status from an earlier upgrade would count as settled at
        // once.
        host_.ClearUpgradeFail(mac);
        host_.SendRequest(target, kMsgUpgrade, BytesOf(image_));
    }
    batch_watch_running_ = true;
}

void UpgradeRun::Tick() {
    // The flags are read before any timer runs, so a timer switched on during this tick (install
    // by TickTransfer) waits for the next tick.
    const bool batch_watch = batch_watch_running_;
    const bool transfer = transfer_running_;
    const bool install = install_running_;
    const bool mirror = mirror_running_;
    // The mirror's timer starts with the run, the batch watch's only once the requests are out:
    // within each second the mirror comes first, so a device waiting to go ahead shows "Upgrade
    // wait" before the go-ahead moves it on.
    if (mirror && !finished_)
        TickStatusMirror();
    if (batch_watch && !finished_)
        TickBatchWatch();
    if (transfer && !finished_)
        TickTransfer();
    if (install && !finished_)
        TickInstall();
}

bool UpgradeRun::BatchSettled() {
    return std::all_of(batch_.begin(), batch_.end(), [this](const device_target& target) {
        return HasSettled(host_.DeviceStatus(TargetMac(target)));
    });
}

void UpgradeRun::TickBatchWatch() {
    if (finished_ || !batch_watch_running_)
        return;
    ++batch_tick_;
    // For example, at batch_tick_ 120 the batch moves on whether or not every device answered.
    if (batch_tick_ < kBatchLimit && !BatchSettled())
        return;
    batch_watch_running_ = false;
    for (const auto& target : batch_) {
        // Only waiting devices get the go-ahead; failed, offline or still-silent ones get none.
        if (host_.DeviceStatus(TargetMac(target)) == kStatusUpgradeWaiting)
            host_.SendRequest(target, kMsgUpgradeStarted, {});
    }
    if (!pending_.empty())
        SendBatch();
    else
        done_ = true;
}

void UpgradeRun::TickTransfer() {
    if (finished_ || !transfer_running_)
        return;
    ++transfer_tick_;
    if (transfer_tick_ < transfer_length_ && !done_) {
        host_.ShowProgress({1, transfer_length_, transfer_tick_, Translate(kTransferLabel)});
        return;
    }
    transfer_running_ = false;
    // On an empty type_targets_ std::all_of is true, so a run with no device of the chosen model
    // finishes here.
    const bool all_failed =
        std::all_of(type_targets_.begin(), type_targets_.end(), [this](const device_target& t) {
            return host_.DeviceStatus(TargetMac(t)) == kStatusUpgradeFailed;
        });
    if (all_failed) {
        // Nothing is left to install: the dialog closes, which also stops the file server.
        host_.StopFileServer();
        Finish();
        return;
    }
    EnterInstallPhase();
}

void UpgradeRun::EnterInstallPhase() {
    install_ = InstallCountdown();
    // Phase 2 restarts the bar at 0 with the countdown's own total, replacing the transfer
    // maximum.
    host_.ShowProgress({2, install_.total(), 0, Translate(kInstallLabel)});
    install_running_ = true;
}

void UpgradeRun::TickInstall() {
    if (finished_ || !install_running_)
        return;
    const CountdownStep step = install_.Tick();
    if (step.search)
        host_.SearchDevices();
    // The progress is shown before the finish check, so the final position appears before the
    // dialog closes.
    host_.ShowProgress({2, install_.total(), step.position, Translate(kInstallLabel)});
    if (!step.finished)
        return;
    mirror_running_ = false;
    install_running_ = false;
    // The controls are released before Close ends the dialog.
    host_.SetRunning(false);
    host_.StopFileServer();
    Finish();
}

void UpgradeRun::TickStatusMirror() {
    if (finished_ || !mirror_running_)
        return;
    // Ticked devices of other models are mirrored too, though they were never sent a request.
    for (const auto& target : all_targets_) {
        const std::string mac = TargetMac(target);
        host_.ShowDeviceStatus(mac, host_.DeviceStatus(mac));
    }
}

void UpgradeRun::Finish() {
    // Set first, so any tick or SendBatch reached after Close returns without acting.
    finished_ = true;
    batch_watch_running_ = false;
    transfer_running_ = false;
    install_running_ = false;
    mirror_running_ = false;
    host_.Close();
}

bool UpgradeRun::WaitForFileServer(const std::function<bool()>& file_server_running,
                                   const std::function<bool(std::chrono::milliseconds)>& sleep) {
    using std::chrono::milliseconds;
    // A false from sleep means the worker is stopping; returning false sends no batch.
    if (!sleep(milliseconds(3000)))
        return false;
    constexpr int kLooks = 3;
    // The looks fall at 3, 4 and 5 seconds, with no sleep after the last, so at most 5 s pass.
    for (int look = 1; look <= kLooks; ++look) {
        if (file_server_running())
            return true;
        if (look < kLooks && !sleep(milliseconds(1000)))
            return false;
    }
    // Without a server the devices fail to fetch the image, which their statuses then show.
    return true;
}

}  // namespace brelvo::core
