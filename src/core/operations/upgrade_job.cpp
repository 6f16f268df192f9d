/*
 * Runs one firmware upgrade by acting as the host of the run's state machine and forwarding its
 * calls to the real engine, store, file server and view. Start arms the run once, and each Tick
 * advances it. Once StartWorker has armed the file-server looks, each Tick also counts toward
 * them, and the look sends the batch either when the server is up or at the last look. The file
 * server is stopped only when this job started it, so Stop and the destructor stay harmless before
 * Start and together.
 */
#include "core/operations/upgrade_job.h"

#include "core/protocol/address_text.h"
#include "core/rules/upgrade_setup.h"

namespace brelvo::core {

// The payload takes only the file-name part of the path, with the size read from the file itself.
upgrade_file_info UpgradeFileInfoOf(const std::filesystem::path& image) {
    return MakeUpgradeFileInfo(SplitImagePath(image).file_name, ImageFileSize(image));
}

// run_ is declared after folder_ and image_, so it receives an already built image_ together with
// this job as its host.
UpgradeJob::UpgradeJob(DeviceEngine& engine, DeviceStore& store, FileServerControl& file_server,
                       UpgradeView& view, UpgradeOrder order)
    : engine_(engine),
      store_(store),
      file_server_(file_server),
      view_(view),
      folder_(SplitImagePath(order.image).folder),
      image_(UpgradeFileInfoOf(order.image)),
      run_(*this, std::move(order.targets), order.type, image_) {}

UpgradeJob::~UpgradeJob() {
    StopFileServer();
}

// Repeated calls do nothing, so the run is started at most once.
void UpgradeJob::Start() {
    if (started_)
        return;
    started_ = true;
    run_.Start();
}

// The look only happens once StartWorker has set look_tick_, and it is skipped when this very tick
// ended the run.
void UpgradeJob::Tick() {
    if (!started_ || finished())
        return;
    run_.Tick();
    if (look_tick_ && !finished())
        LookForFileServer();
}

void UpgradeJob::Stop() {
    stopped_ = true;
    look_tick_.reset();
    StopFileServer();
}

// Worked trace: StartWorker sets 0, ticks 1 and 2 return early, and tick 3 sends if the server
// runs. Otherwise ticks 4 and 5 check again, and at 5 the batch goes out anyway with the problem
// reported.
void UpgradeJob::LookForFileServer() {
    ++*look_tick_;
    if (*look_tick_ < kFirstLook)
        return;
    // A failed launch counts as not running even if IsRunning says otherwise.
    const bool running = !launch_problem_ && file_server_.IsRunning();
    if (!running && *look_tick_ < kLastLook)
        return;
    // Cleared before sending, so the batch goes out exactly once.
    look_tick_.reset();
    if (!running) {
        // The requests go out all the same (a device may have the image from elsewhere), but
        // the operator learns now why the devices are about to fail.
        problem_ = launch_problem_.value_or(
            FileServerProblem{FileServerProblem::Kind::kNotRunning, file_server_.LastError()});
        view_.ShowFileServerProblem(*problem_);
    }
    run_.SendBatch();
}

uint32_t UpgradeJob::DeviceStatus(std::string_view mac) {
    return store_.GetDeviceStatus(mac);
}

void UpgradeJob::ClearUpgradeFail(std::string_view mac) {
    store_.ClearUpgradeFail(mac);
}

void UpgradeJob::SendRequest(const device_target& target, uint16_t message,
                             std::span<const uint8_t> payload) {
    engine_.SendRequest(TargetIp(target), message, payload, TargetMac(target), true);
}

void UpgradeJob::SearchDevices() {
    engine_.SearchDevices();
}

void UpgradeJob::ShowProgress(const UpgradeProgress& progress) {
    progress_ = progress;
    view_.ShowProgress(progress);
}

void UpgradeJob::ShowDeviceStatus(std::string_view mac, uint32_t status) {
    view_.ShowDeviceStatus(mac, status);
}

void UpgradeJob::SetRunning(bool running) {
    view_.SetRunning(running);
}

// server_started_ is set even when the launch returns a problem, so a later stop still reaches the
// file server.
void UpgradeJob::StartFileServer() {
    server_started_ = true;
    launch_problem_ = file_server_.Start(folder_);
}

// Guarded, so Stop followed by the destructor stops the server only once.
void UpgradeJob::StopFileServer() {
    if (!server_started_)
        return;
    server_started_ = false;
    file_server_.Stop();
}

// Ticks for the looks count from this call, not from Start.
void UpgradeJob::StartWorker() {
    look_tick_ = 0;
}

void UpgradeJob::Close() {
    view_.Close();
}

}  // namespace brelvo::core
